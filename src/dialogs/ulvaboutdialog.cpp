#include "ulvaboutdialog.h"

#include "ulv.h"
#include "ulvpaths.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSysInfo>
#include <QVBoxLayout>

namespace {
// The author shown in the About text.
const QString AuthorName = QStringLiteral("Ulvo");
}

ULVAboutDialog::ULVAboutDialog(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(ULV::TITLE + QStringLiteral(" - ") + tr("À propos"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);

    // The paths and the address go into rich text: escaped, so that a folder
    // name with a quote or an ampersand cannot break the markup.
    const QString iconPath = resourcePath(ULV::PIXMAPS_DIR + QStringLiteral("/ulv/ulv128.png"));
    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("iconLabel"));
    icon->setText(QStringLiteral("<html><img src=\"") + iconPath.toHtmlEscaped() + QStringLiteral("\"/></html>"));
    icon->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    icon->setOpenExternalLinks(true);

    // The toolkit named is the one the program really runs on, with the word
    // size of this build.
    const QString toolkit = QStringLiteral(" Qt %1 (%2 bits)")
                                .arg(QString::fromLatin1(qVersion()))
                                .arg(QSysInfo::WordSize);
    const QString site = ULV::WEB_SITE.toHtmlEscaped();
    auto *text = new QLabel(this);
    text->setObjectName(QStringLiteral("textLabel"));
    text->setText(QStringLiteral("<html><h3>") + ULV::TITLE.toHtmlEscaped() + QStringLiteral("</h3><p>")
                  + tr("Basé sur") + toolkit + QStringLiteral("</p><p>")
                  + tr("Auteur") + QStringLiteral(" : ") + AuthorName.toHtmlEscaped()
                  + QStringLiteral("</p><p><a href=\"") + site + QStringLiteral("\">") + site
                  + QStringLiteral("</a></p></html>"));
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text->setOpenExternalLinks(true);

    auto *top = new QHBoxLayout;
    top->addWidget(icon);
    top->addWidget(text);

    auto *close = new QPushButton(tr("Fermer"), this);
    close->setObjectName(QStringLiteral("closeButton"));
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto *bottom = new QHBoxLayout;
    bottom->setAlignment(Qt::AlignRight);
    bottom->addWidget(close);

    auto *box = new QVBoxLayout(this);
    box->addLayout(top);
    box->addLayout(bottom);
}

ULVAboutDialog::~ULVAboutDialog() = default;

#include "moc_ulvaboutdialog.cpp"
