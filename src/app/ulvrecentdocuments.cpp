#include "ulvrecentdocuments.h"

#include "ulvtextfile.h"
#include "ulv.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QStandardPaths>

QString recentDocumentsFile()
{
    // Same organisation and application names as the settings store, whatever
    // names the application object carries.
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                        + QStringLiteral("/Ulvo/Ulvane");
    QDir().mkpath(dir);
    return dir + ULV::RECENT_FILE;
}

ULVRecentDocuments::ULVRecentDocuments(QMenu *menu, const QString &listFile)
    : m_listFile(listFile)
{
    m_clearAction = new QAction(tr("Nettoyer"), this);
    m_separator = new QAction(this);
    m_separator->setSeparator(true);

    // A missing list gives one empty entry, which the rebuild drops like any
    // path that leads nowhere.
    m_files = readTextFile(m_listFile).split(QLatin1Char('\n'));
    setMenu(menu);
}

ULVRecentDocuments::~ULVRecentDocuments()
{
    // The submenu may outlive us: leave it without our actions.
    if (m_menu) {
        disconnect(m_menu, &QMenu::triggered, this, &ULVRecentDocuments::emitFilename);
        m_menu->clear();
    }
}

void ULVRecentDocuments::setMenu(QMenu *menu)
{
    if (m_menu) {
        disconnect(m_menu, &QMenu::triggered, this, &ULVRecentDocuments::emitFilename);
        m_menu->clear();
    }
    m_menu = menu;
    if (m_menu) {
        m_menu->clear();
        connect(m_menu, &QMenu::triggered, this, &ULVRecentDocuments::emitFilename);
    }
    updateMenu();
}

void ULVRecentDocuments::addFile(const QString &path)
{
    // Kept absolute: a relative name means nothing to a later run started in
    // another folder.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    for (const QString &file : std::as_const(m_files)) {
        if (QFileInfo(file).absoluteFilePath() == absolute)
            return;
    }
    m_files.prepend(absolute);
    updateMenu();
}

void ULVRecentDocuments::emitFilename(QAction *action)
{
    if (!action)
        return;
    if (action == m_clearAction) {
        m_files.clear();
        updateMenu();
        return;
    }
    if (!m_entryActions.contains(action))
        return;
    // The path is kept in the action's data: some desktops add accelerator
    // ampersands to menu texts.
    const QString path = action->data().toString();
    m_files.removeOne(path);
    m_files.append(path);
    updateMenu();
    Q_EMIT fileChoosen(path);
}

void ULVRecentDocuments::updateMenu()
{
    if (m_menu)
        m_menu->clear();
    // The picked action may still be inside its own triggered() emission:
    // delete the old entries once control is back in the event loop.
    for (QAction *action : std::as_const(m_entryActions))
        action->deleteLater();
    m_entryActions.clear();

    QString text;
    QStringList kept;
    for (const QString &file : std::as_const(m_files)) {
        if (!QFileInfo::exists(file))
            continue;
        kept.append(file);
        text += file + QLatin1Char('\n');
        auto *action = new QAction(this);
        // A single ampersand would be taken for a mnemonic and hidden.
        action->setText(QString(file).replace(QLatin1Char('&'), QStringLiteral("&&")));
        action->setData(file);
        m_entryActions.append(action);
    }
    m_files = kept;
    writeTextFile(m_listFile, text);

    if (!m_menu)
        return;
    m_menu->addActions(m_entryActions);
    m_menu->setEnabled(!m_files.isEmpty());
    m_menu->addAction(m_separator);
    m_menu->addAction(m_clearAction);
}

#include "moc_ulvrecentdocuments.cpp"
