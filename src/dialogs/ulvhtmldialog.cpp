#include "ulvhtmldialog.h"

#include "ulvdialogs.h"

#include "ulv.h"
#include "ulvhtmlpage.h"
#include "ulvhtmlviewer.h"
#include "ulvmodel.h"
#include "ulvpaths.h"
#include "ulvsettings.h"
#include "ulvsvgwriter.h"
#include "ulvtextfile.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryFile>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Creates a new, empty file of our own for the preview in folder; an existing
// file is never reused, so no page of the user's can be overwritten. Returns
// its path, or an empty string when the folder takes no new file.
QString createPreviewFile(const QString &folder)
{
    // An empty folder (a temporary folder that does not exist) would put the
    // file at the root.
    if (folder.isEmpty())
        return QString();
    QTemporaryFile file(folder + QStringLiteral("/preview-XXXXXX.html"));
    file.setAutoRemove(false);
    if (!file.open())
        return QString();
    const QString path = QFileInfo(file.fileName()).absoluteFilePath();
    file.close();
    return path;
}

bool samePath(const QString &a, const QString &b)
{
    const QFileInfo fa(a);
    const QFileInfo fb(b);
    if (fa.exists() && fb.exists())
        return fa.canonicalFilePath() == fb.canonicalFilePath();
    return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
}

} // namespace

ULVHTMLDialog::ULVHTMLDialog(QWidget *parent)
    : QDialog(parent)
    , m_templateDir(resourcePath(ULV::TEMPLATES_DIR))
{
    setWindowTitle(ULV::TITLE + QStringLiteral(" - ") + tr("Création d'un document HTML"));
    setMinimumSize(700, 500);
    setModal(true);

    m_encodingLabels << tr("Occidental") + QStringLiteral(" (ISO-8859-1)")
                     << tr("Unicode") + QStringLiteral(" (UTF-8)")
                     << tr("Occidental (Euro)") + QStringLiteral(" (ISO-8859-15)")
                     << tr("Cyrillique") + QStringLiteral(" (Windows-1251)")
                     << tr("Europe centrale") + QStringLiteral(" (Windows-1250)");

    m_templates = new QComboBox(this);
    m_templates->setObjectName(QStringLiteral("templateCombo"));
    m_encodings = new QComboBox(this);
    m_encodings->setObjectName(QStringLiteral("encodingCombo"));
    m_title = new QLineEdit(this);
    m_title->setObjectName(QStringLiteral("titleEdit"));
    m_description = new QLineEdit(this);
    m_description->setObjectName(QStringLiteral("descriptionEdit"));

    auto *fields = new QHBoxLayout;
    fields->addWidget(new QLabel(tr("Template") + QStringLiteral(" :"), this));
    fields->addWidget(m_templates);
    fields->addWidget(new QLabel(tr("Encodage") + QStringLiteral(" :"), this));
    fields->addWidget(m_encodings);
    fields->addWidget(new QLabel(tr("Titre") + QStringLiteral(" :"), this));
    fields->addWidget(m_title);
    fields->addWidget(new QLabel(tr("Description") + QStringLiteral(" :"), this));
    fields->addWidget(m_description);

    m_previewButton = new QPushButton(tr("Afficher dans le navigateur"), this);
    m_previewButton->setObjectName(QStringLiteral("previewButton"));
    m_saveButton = new QPushButton(tr("Enregistrer"), this);
    m_saveButton->setObjectName(QStringLiteral("saveButton"));
    // Enter in a line edit must not press a button: the dialog has none to
    // accept with.
    m_previewButton->setAutoDefault(false);
    m_saveButton->setAutoDefault(false);
    m_responsive = new QCheckBox(tr("Adaptée à toutes les largeurs d'écran"), this);
    m_responsive->setObjectName(QStringLiteral("responsiveCheck"));
    m_svgButton = new QPushButton(tr("Enregistrer en SVG"), this);
    m_svgButton->setObjectName(QStringLiteral("svgButton"));
    m_svgButton->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_previewButton);
    buttons->addWidget(m_saveButton);
    buttons->addWidget(m_responsive);
    buttons->addStretch(1);
    buttons->addWidget(m_svgButton);

    m_viewer = new ULVHTMLViewer;
    m_viewer->setObjectName(QStringLiteral("pageViewer"));

    auto *box = new QVBoxLayout(this);
    box->addLayout(fields);
    box->addLayout(buttons);
    box->addWidget(m_viewer, 1); // the layout's widget adopts the viewer

    connect(m_title, &QLineEdit::textChanged, this, &ULVHTMLDialog::updateCode);
    connect(m_description, &QLineEdit::textChanged, this, &ULVHTMLDialog::updateCode);
    connect(m_previewButton, &QPushButton::clicked, this, &ULVHTMLDialog::previewPage);
    connect(m_saveButton, &QPushButton::clicked, this, &ULVHTMLDialog::saveHTML);
    connect(m_svgButton, &QPushButton::clicked, this, &ULVHTMLDialog::saveSVG);
    connect(m_responsive, &QCheckBox::toggled, this, &ULVHTMLDialog::updateCode);
    connect(m_templates, &QComboBox::currentIndexChanged, this, &ULVHTMLDialog::updateCode);
    connect(m_encodings, &QComboBox::currentIndexChanged, this, &ULVHTMLDialog::updateCode);

    m_encodings->addItems(m_encodingLabels);
    m_encodings->setCurrentIndex(0);
}

ULVHTMLDialog::~ULVHTMLDialog()
{
    // A preview left behind by a dialog hidden with Escape is ours too.
    dropPreviewFile();
}

void ULVHTMLDialog::setModel(ULVModel *model)
{
    m_model = model;
    {
        const QSignalBlocker blocker(m_templates);
        m_templates->clear();
        m_templates->addItems(templateNames());
        m_templates->setCurrentIndex(m_templates->count() > 0 ? 0 : -1);
    }
    updateCode();
}

QStringList ULVHTMLDialog::templateNames() const
{
    // Folders are left out: only a file can be read as a template.
    const QDir dir(m_templateDir, QStringLiteral("*.tpl"), QDir::Name | QDir::IgnoreCase,
                   QDir::Files | QDir::Readable);
    return dir.entryList();
}

const ULVDialogs &ULVHTMLDialog::dialogs() const
{
    return m_dialogs ? *m_dialogs : ULVDialogs::shared();
}

QString ULVHTMLDialog::templateDirectory() const
{
    return m_templateDir;
}

void ULVHTMLDialog::setTemplateDirectory(const QString &path)
{
    m_templateDir = path;
}

QString ULVHTMLDialog::previewFilePath() const
{
    return m_previewFile;
}

QString ULVHTMLDialog::currentEncoding() const
{
    return encodingValueOf(m_encodings->currentText());
}

void ULVHTMLDialog::updateCode()
{
    // The template is read again each time, so that an edit of the file shows
    // at the next keystroke.
    QString templateText;
    const QString templateName = m_templates->currentText();
    if (!templateName.isEmpty())
        templateText = readTextFile(m_templateDir + QLatin1Char('/') + templateName);

    ULVPageValues values;
    values.lang = interfaceLanguage();
    values.encoding = currentEncoding();
    values.description = m_description->text();
    values.software = ULV::TITLE;
    values.title = m_title->text();
    values.responsive = m_responsive->isChecked();
    if (m_model)
        values.mapCode = m_model->code(false);

    showPage(buildHtmlPage(templateText, values));
}

void ULVHTMLDialog::showPage(const QString &page)
{
    // The page is kept as built: the file must get exactly what was built,
    // whatever the viewer makes of it.
    m_pageText = page;
    // A keystroke changes a few characters of a page that may hold thousands
    // of area lines: the viewer lays out and colours again only those lines.
    m_viewer->replaceText(page);
}

QString ULVHTMLDialog::previewFolder() const
{
    // Beside the map, so that the map's relative addresses resolve as they
    // will for a page saved there.
    if (m_model && !m_model->fileName().isEmpty())
        return QDir::cleanPath(QFileInfo(m_model->fileName()).absolutePath());
    return QDir::cleanPath(QDir::tempPath());
}

void ULVHTMLDialog::previewPage()
{
    const QString folder = previewFolder();
    const bool reusable = m_removePreview && !m_previewFile.isEmpty()
        && QDir::cleanPath(QFileInfo(m_previewFile).absolutePath()) == folder && QFileInfo::exists(m_previewFile);
    if (!reusable) {
        dropPreviewFile();
        m_previewFile = createPreviewFile(folder);
        // A folder that takes no new file (read-only media): the temporary
        // folder still shows the page, only relative addresses are lost.
        if (m_previewFile.isEmpty())
            m_previewFile = createPreviewFile(QDir::tempPath());
        m_removePreview = !m_previewFile.isEmpty();
        if (m_previewFile.isEmpty()) {
            dialogs().warning(this, ULV::TITLE,
                              tr("L'aperçu n'a pas pu être écrit") + QStringLiteral(" : ")
                                  + QDir::toNativeSeparators(QDir::tempPath()));
            return;
        }
    }
    if (!writeHtmlPage(m_previewFile, m_pageText, currentEncoding())) {
        // The browser would show an empty or stale page as if it were this one.
        const QString failed = m_previewFile;
        dropPreviewFile();
        dialogs().warning(this, ULV::TITLE,
                          tr("L'aperçu n'a pas pu être écrit") + QStringLiteral(" : ") + QDir::toNativeSeparators(failed));
        return;
    }
    dialogs().openUrl(QUrl::fromLocalFile(m_previewFile));
}

void ULVHTMLDialog::saveHTML()
{
    QString folder;
    if (m_model && !m_model->fileName().isEmpty())
        folder = QFileInfo(m_model->fileName()).absolutePath();
    const QString path = dialogs().saveFileName(this, tr("Enregistrer en HTML"), folder,
                                                tr("Document HTML") + QStringLiteral(" (*.html *.htm)"));
    if (path.isEmpty())
        return;

    const bool ontoPreview = !m_previewFile.isEmpty() && samePath(path, m_previewFile);
    if (ontoPreview && m_removePreview) {
        // The page saved there becomes the user's: start from a new file so
        // that it does not keep the preview's private permissions.
        QFile::remove(m_previewFile);
    }
    if (!writeHtmlPage(path, m_pageText, currentEncoding())) {
        dialogs().warning(this, ULV::TITLE, tr("Le fichier %1 n'a pas pu être enregistré").arg(QDir::toNativeSeparators(path)));
        return;
    }
    if (ontoPreview) {
        // Closing must keep the page just saved, and a later preview must not
        // write over it.
        m_removePreview = false;
        m_previewFile.clear();
    }
}

void ULVHTMLDialog::saveSVG()
{
    if (!m_model)
        return;
    QString folder;
    if (!m_model->fileName().isEmpty())
        folder = QFileInfo(m_model->fileName()).absolutePath();
    const QString path = dialogs().saveFileName(this, tr("Enregistrer en SVG"), folder,
                                                tr("Image SVG") + QStringLiteral(" (*.svg)"));
    if (path.isEmpty())
        return;
    replaceFile(path, {svgDocument(*m_model, mapImageSize(*m_model))});
}

void ULVHTMLDialog::dropPreviewFile()
{
    if (m_removePreview && !m_previewFile.isEmpty())
        QFile::remove(m_previewFile);
    m_removePreview = false;
    m_previewFile.clear();
}

void ULVHTMLDialog::closeEvent(QCloseEvent *event)
{
    dropPreviewFile();
    event->accept();
}

#include "moc_ulvhtmldialog.cpp"
