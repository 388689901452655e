#include "ulvpropertiesbrowseeditor.h"

#include "ulvdialogs.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

ULVPropertiesBrowseEditor::ULVPropertiesBrowseEditor(QWidget *parent)
    : QWidget(parent)
    , m_filter(tr("Tous types") + QStringLiteral(" (*.*)"))
{
    m_lineEdit = new QLineEdit(this);
    m_lineEdit->setTextMargins(4, 4, 4, 4);

    // A cell editor is a child widget, which starts 30 pixels high: the
    // button is square at that height. A fixed 30 keeps it square even for
    // an editor made without a parent (which would start 480 pixels high).
    m_button = new QPushButton(QStringLiteral("..."), this);
    m_button->setFixedSize(30, 30);
    connect(m_button, &QPushButton::clicked, this, &ULVPropertiesBrowseEditor::browse);

    auto *layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_lineEdit);
    layout->addWidget(m_button, 0, Qt::AlignRight);
    setLayout(layout);

    // the cell's own text must not show through
    setAutoFillBackground(true);
    setFocusProxy(m_lineEdit);
    m_lineEdit->installEventFilter(this);
}

ULVPropertiesBrowseEditor::~ULVPropertiesBrowseEditor()
{
    if (QWidget::keyboardGrabber() == m_lineEdit)
        m_lineEdit->releaseKeyboard();
}

// The view watches the editor itself for the focus leaving it, but the focus
// is in the line edit. When the user moves to another widget, the editor is
// told as if it had lost the focus itself, so that the value is stored and the
// editor closes (and with it the keyboard grab, which would otherwise keep
// sending every key here). The file dialog of browse() does not count.
bool ULVPropertiesBrowseEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_lineEdit && event->type() == QEvent::FocusOut && !m_browsing) {
        const QWidget *focus = QApplication::focusWidget();
        if (!focus || !isAncestorOf(focus)) {
            QFocusEvent focusOut(QEvent::FocusOut, static_cast<QFocusEvent *>(event)->reason());
            QCoreApplication::sendEvent(this, &focusOut);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ULVPropertiesBrowseEditor::setText(const QString &text)
{
    m_lineEdit->setText(text);
}

QString ULVPropertiesBrowseEditor::text() const
{
    return m_lineEdit->text();
}

void ULVPropertiesBrowseEditor::setFilter(const QString &filter)
{
    m_filter = filter;
}

QString ULVPropertiesBrowseEditor::filter() const
{
    return m_filter;
}

void ULVPropertiesBrowseEditor::selectAll()
{
    m_lineEdit->selectAll();
    m_lineEdit->grabKeyboard();
}

void ULVPropertiesBrowseEditor::browse()
{
    const QString startPath = QFileInfo(m_lineEdit->text()).absoluteFilePath();

    // The dialog must get the keys while it is open; the grab comes back
    // afterwards so that typing still goes into the field.
    const bool grabbed = QWidget::keyboardGrabber() == m_lineEdit;
    if (grabbed)
        m_lineEdit->releaseKeyboard();
    m_browsing = true;
    const ULVDialogs &dialogs = m_dialogs ? *m_dialogs : ULVDialogs::shared();
    const QString chosen = dialogs.openFileName ? dialogs.openFileName(this, tr("Ouvrir un fichier"), startPath, m_filter)
                                                : QString();
    m_browsing = false;
    if (grabbed)
        m_lineEdit->grabKeyboard();
    m_lineEdit->setFocus(Qt::OtherFocusReason);

    if (!chosen.isEmpty())
        m_lineEdit->setText(chosen);
}

#include "moc_ulvpropertiesbrowseeditor.cpp"
