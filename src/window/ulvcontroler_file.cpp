// The main window's document commands and the refresh of every view.
#include "ulvcontroler.h"

#include "ulv.h"
#include "ulvbusycursor.h"
#include "ulvautosave.h"
#include "ulvfiletype.h"
#include "ulvhtmldialog.h"
#include "ulvheap.h"
#include "ulvhtmlviewer.h"
#include "ulvimagetypes.h"
#include "ulvitem.h"
#include "ulvmapsexplorer.h"
#include "ulvmodel.h"
#include "ulvpage.h"
#include "ulvpagedocument.h"
#include "ulvpaths.h"
#include "ulvproperties.h"
#include "ulvrecentdocuments.h"
#include "ulvscene.h"
#include "ulvstatusbar.h"
#include "ulvtextfile.h"

#include <QAction>
#include <QApplication>
#include <QActionGroup>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <memory>
#include <optional>

namespace {

const QString MapExtension = QStringLiteral("map");

} // namespace

// Whatever way a file arrives, what it opens as is decided by fileTypeOf alone;
// a file it cannot open is said so rather than passed over in silence.
void ULVControler::loadFile(const QString &path)
{
    switch (fileTypeOf(path)) {
    case ULV::FileType::Map:
        openMapFile(path);
        return;
    case ULV::FileType::Page:
        openPageFile(path);
        return;
    case ULV::FileType::Image:
        newMapFromImage(path);
        return;
    case ULV::FileType::Unknown:
        break;
    }
    const QString name = QDir::toNativeSeparators(path);
    if (!QFileInfo(path).isFile())
        m_dialogs.warning(this, ULV::TITLE, tr("Le fichier %1 est introuvable").arg(name));
    else
        m_dialogs.warning(this, ULV::TITLE,
                          tr("Le fichier %1 ne peut pas être ouvert : ce n'est ni une map (.map), ni une page HTML, ni une image")
                              .arg(name));
}

QString ULVControler::unreadableImageText(const QString &path) const
{
    const QString name = QDir::toNativeSeparators(path);
    if (!QFileInfo(path).isFile())
        return tr("L'image %1 est introuvable").arg(name);
    return tr("L'image %1 n'a pas pu être lue").arg(name);
}

void ULVControler::openImage()
{
    const QString start = model ? model->imagePath() : appDir();
    const QString file = m_dialogs.openFileName(this, tr("Ouvrir un fichier"), start, imageFileFilter(tr("Images")));
    if (!file.isEmpty())
        newMapFromImage(file);
}

void ULVControler::newMapFromImage(const QString &path)
{
    std::optional<ULVBusyCursor> busy(std::in_place);
    auto document = std::make_unique<ULVModel>();
    const QFileInfo info(path);
    document->setImageAttribute(ULV::ATTR_USEMAP, QLatin1Char('#') + info.baseName());
    document->setImageAttribute(ULV::ATTR_SRC, path);
    document->setImageAttribute(ULV::ATTR_ALT, info.fileName());
    // An image that does not decode would give a blank document with nothing
    // to draw on: say so and open nothing.
    if (!document->image() || document->image()->isNull()) {
        document.reset();
        busy.reset();
        m_dialogs.warning(this, ULV::TITLE, unreadableImageText(path));
        return;
    }
    recentDocuments->addFile(path);
    document->recordChange(ULV::FromCommand, ULV::GeneralChange);
    ULVModel *added = document.get();
    mapsExplorer->addModel(document.release()); // the explorer owns its documents
    setModel(added);
}

void ULVControler::openMap()
{
    const QString start = model ? model->fileName() : QString();
    QString pages;
    for (const QString &extension : pageFileExtensions())
        pages += QStringLiteral(" *.") + extension;
    const QString file = m_dialogs.openFileName(
        this, tr("Ouvrir une map"), start,
        tr("Maps et pages HTML") + QStringLiteral(" (*.map") + pages + QStringLiteral(");;") + tr("Map")
            + QStringLiteral(" (*.map);;") + tr("Pages HTML") + QStringLiteral(" (") + pages.mid(1)
            + QLatin1Char(')'));
    if (file.isEmpty())
        return;
    if (isPageFileName(file))
        openPageFile(file);
    else
        openMapFile(file);
}

void ULVControler::openPageFile(const QString &path)
{
    if (mapsExplorer->selectByFileName(path))
        return;
    recentDocuments->addFile(path); // listed even when reading fails

    const ULVHeapReserve reserve(QStringList{path});
    std::optional<ULVBusyCursor> busy(std::in_place);
    std::vector<std::unique_ptr<ULVModel>> documents;
    QVector<ULVHiddenArea> hidden;
    QString message;
    if (!openPageDocuments(path, &documents, &hidden, &message)) {
        busy.reset();
        m_dialogs.warning(this, ULV::TITLE, tr("Le fichier n'a pas pu être lu") + QStringLiteral(" : ") + message);
        return;
    }
    // One document per map, all tied to the page; the first is shown.
    ULVModel *first = documents.front().get();
    QStringList maps;
    for (std::unique_ptr<ULVModel> &document : documents) {
        maps << document->imageAttribute(ULV::ATTR_USEMAP).mid(1);
        mapsExplorer->addModel(document.release()); // the explorer owns its documents
    }
    mapsExplorer->setCurrentModel(first);
    setModel(first);
    saveAction->setEnabled(false);
    busy.reset();
    if (!hidden.isEmpty()) {
        QStringList lines;
        for (const ULVHiddenArea &area : std::as_const(hidden))
            lines << tr("map « %1 », ligne %2 : %3").arg(maps.value(area.map)).arg(area.line).arg(area.reason);
        m_dialogs.information(this, ULV::TITLE,
                              tr("Ces zones de la page ne peuvent pas être montrées ; elles restent dans la page "
                                 "telles quelles :")
                                  + QLatin1Char('\n') + lines.join(QLatin1Char('\n')));
    }
}

void ULVControler::openMapFile(const QString &path)
{
    // the same file under another name (a link, another letter case) is the same document
    if (mapsExplorer->selectByFileName(path))
        return;
    recentDocuments->addFile(path); // listed even when reading fails

    const ULVHeapReserve reserve(QStringList{path});
    auto document = std::make_unique<ULVModel>();
    std::optional<ULVBusyCursor> busy(std::in_place);
    QString text = readTextFile(path);
    QString message;
    int line = 0;
    int column = 0;
    // A file that cannot be opened is reported like unreadable content, not
    // opened as an empty map. The text as read goes before the reader makes
    // its own copies: on a large map each copy is a large share of the peak.
    const bool opened = !text.isNull();
    if (opened)
        text = selfCloseTags(text);
    const bool read = !opened ? (message = tr("impossible d'ouvrir le fichier"), false)
                              : document->readCode(text, &message, &line, &column);
    text.clear();
    if (!read) {
        document.reset();
        busy.reset();
        m_dialogs.warning(this, ULV::TITLE,
                          tr("Le fichier n'a pas pu être lu") + QStringLiteral(" : ") + message + QStringLiteral(" (")
                              + tr("ligne ") + QString::number(line) + QStringLiteral(", ") + tr("colonne")
                              + QLatin1Char(' ') + QString::number(column) + QLatin1Char(')'));
        return;
    }
    document->setFileName(path);
    document->setSaved(true);
    // the state read is the first one in the history: undo comes back to it
    document->startHistory();
    // The areas stay editable without their picture; the status bar names
    // the file the map points at, so that the user can look for it.
    const bool imageMissing = !document->imageAttribute(ULV::ATTR_SRC).isEmpty()
        && (!document->image() || document->image()->isNull());
    const QString imagePath = document->imagePath();
    ULVModel *added = document.release();
    mapsExplorer->addModel(added); // the explorer owns its documents
    setModel(added);
    saveAction->setEnabled(false);
    if (imageMissing)
        statusBar->showMessage(unreadableImageText(imagePath));
}

bool ULVControler::saveMap(bool ask)
{
    if (!model)
        return false;
    QString fileName = model->fileName();
    if (fileName.isEmpty() || ask) {
        fileName = m_dialogs.saveFileName(this, tr("Enregistrer un fichier"), QString(),
                                          tr("Map") + QStringLiteral(" (*.map)"));
        if (fileName.isEmpty())
            return false;
        // Only a .map name opens again as a map by its name; the dialog asked
        // about replacing the name typed, so ask again for the name completed.
        if (QFileInfo(fileName).suffix().compare(MapExtension, Qt::CaseInsensitive) != 0) {
            fileName += QLatin1Char('.') + MapExtension;
            if (QFileInfo::exists(fileName) && !isSameFile(fileName, model->fileName())
                && !m_dialogs.question(this, ULV::TITLE,
                                       tr("Le fichier %1 existe déjà. Voulez-vous le remplacer ?")
                                           .arg(QDir::toNativeSeparators(fileName))))
                return false;
        }
    }

    // Write first: a failed write must leave the document modified, under its
    // old name, so that nothing is lost when the user then closes it.
    std::optional<ULVBusyCursor> busy(std::in_place);
    // In another folder a relative src is rewritten to keep naming the image.
    const bool srcMoves = model->imageSourceFor(fileName) != model->imageAttribute(ULV::ATTR_SRC);
    if (model->pageLink() && fileName == model->fileName()) {
        // A map of a page goes back into the page.
        QString message;
        if (!savePageDocument(model, &message)) {
            busy.reset();
            m_dialogs.warning(this, ULV::TITLE, message);
            return false;
        }
    } else if (!writeTextFile(fileName, model->codeForFile(fileName))) {
        busy.reset();
        m_dialogs.warning(this, ULV::TITLE,
                          tr("Le fichier %1 n'a pas pu être enregistré").arg(QDir::toNativeSeparators(fileName)));
        return false;
    }
    if (fileName != model->fileName()) {
        model->moveToFile(fileName);
        model->setPageLink(nullptr); // now a .map document
    }
    model->setSaved(true);
    if (srcMoves) {
        imageProperties->setModel(model);
        htmlViewer->updateFromModel(model);
    }
    m_autosave->remove(model);
    saveAction->setEnabled(false);
    recentDocuments->addFile(fileName);
    updateWindowTitle();
    return true;
}

bool ULVControler::closeMap()
{
    if (!model)
        return false;
    if (!model->isSaved()) {
        const QString question = tr("Le document a changé depuis le dernier enregistrement");
        switch (m_dialogs.askUnsaved(this, ULV::TITLE, question)) {
        case ULVDialogs::Save:
            if (!saveMap(false))
                return false;
            break;
        case ULVDialogs::Discard:
            break;
        case ULVDialogs::Cancel:
            return false;
        }
    }
    ULVModel *closing = model; // only a key from here on: the explorer frees it
    mapsExplorer->closeCurrent();
    m_autosave->remove(closing);
    return true;
}

void ULVControler::showHTMLDialog()
{
    if (!model)
        return;
    {
        const ULVBusyCursor busy; // the page of a large map takes a moment to colour
        htmlDialog->setModel(model);
    }
    htmlDialog->show();
}

// The maps explorer deletes a closed document itself once this has installed
// its successor, so nothing here frees documents.
void ULVControler::setModel(ULVModel *newModel)
{
    // every view refreshes in full, which takes a moment on large maps
    const ULVBusyCursor busy;
    if (model)
        disconnect(model, &ULVModel::changed, this, &ULVControler::updateViews);
    model = newModel;
    if (model) {
        model->setChangeOrigin(ULV::FromMapsExplorer);
        connect(model, &ULVModel::changed, this, &ULVControler::updateViews);
    }
    updateViews();
    updateWindowTitle();
}

namespace {

// Which views refresh after a recorded change, by the view or command that
// made it: the view that made a change shows it already, and the image panel
// cannot be affected by the area panel or the canvas. The status bar always
// refreshes.
struct ViewRefresh
{
    bool imageProperties;
    bool itemProperties;
    bool canvas;
    bool codeViewer;
};

ViewRefresh refreshAfter(ULV::ChangeOrigin origin)
{
    switch (origin) {
    //                                  image  item   canvas code
    case ULV::FromMapsExplorer:    return {true,  true,  true,  true};
    case ULV::FromImageProperties: return {true,  false, true,  true};
    case ULV::FromItemProperties:  return {false, true,  true,  true};
    case ULV::FromScene:           return {false, true,  false, true};
    case ULV::FromCodeViewer:      return {true,  true,  true,  false};
    case ULV::FromCommand:         return {true,  true,  true,  true};
    }
    return {true, true, true, true};
}

} // namespace

void ULVControler::updateViews()
{
    updateActions();
    const ViewRefresh refresh = refreshAfter(model ? model->changeOrigin() : ULV::FromMapsExplorer);
    if (refresh.imageProperties)
        imageProperties->setModel(model);
    if (refresh.itemProperties)
        itemProperties->setModel(model);
    if (refresh.canvas)
        scene->updateFromModel(model);
    if (refresh.codeViewer)
        htmlViewer->updateFromModel(model);
    statusBar->updateFromModel(model);
    updateAreaViews();
}

void ULVControler::updateActions()
{
    const bool open = model != nullptr;
    const bool hasItems = open && !model->items().isEmpty();
    const bool hasCurrent = open && model->currentItem();

    closeMapAction->setEnabled(open);
    saveAction->setEnabled(open && !model->isSaved());
    saveAsAction->setEnabled(open);
    htmlAction->setEnabled(open);
    for (QAction *action : {selAction, rectAction, circleAction, polygonAction, freeHandAction, zoomInAction,
                            zoomOutAction, zoomNormalAction, aliasingAction, colorAction})
        action->setEnabled(open);
    previousAction->setEnabled(hasItems);
    nextAction->setEnabled(hasItems);
    undoAction->setEnabled(open && model->canUndo());
    redoAction->setEnabled(open && model->canRedo());
    cutAction->setEnabled(hasCurrent);
    copyAction->setEnabled(hasCurrent);
    delAction->setEnabled(hasCurrent);
    updateAreaActions();
    updateAidActions();

    QColor color = Qt::black;
    if (open) {
        aliasingAction->setChecked(model->antialiasing());
        color = hasCurrent ? model->currentItem()->color() : model->color();
        const QList<QAction *> levels = smoothingMenu->actions();
        if (model->smoothing() >= 0 && model->smoothing() < levels.size())
            levels.at(model->smoothing())->setChecked(true);
        const QList<QAction *> tools = {selAction, rectAction, circleAction, polygonAction, freeHandAction,
                                        traceAction};
        if (model->tool() >= 0 && model->tool() < tools.size())
            tools.at(model->tool())->setChecked(true);
    } else {
        aliasingAction->setChecked(true);
    }
    QPixmap square(11, 11);
    square.fill(color);
    colorAction->setIcon(QIcon(square));
}

void ULVControler::autosaveDocuments()
{
    const QList<ULVModel *> documents = mapsExplorer->models();
    for (ULVModel *document : documents) {
        if (document->isSaved())
            m_autosave->remove(document);
        else if (!m_autosave->isUpToDate(document, document->revision(), document->fileName())) {
            const ULVBusyCursor busy;
            m_autosave->store(document, document->revision(), document->fileName(), document->code(true));
        }
    }
}

void ULVControler::restoreAutosaved()
{
    const QList<ULVAutosave::Entry> orphans = m_autosave->orphans();
    if (orphans.isEmpty())
        return;
    const bool restore = m_dialogs.question(
        this, ULV::TITLE,
        tr("Des documents modifiés n'ont pas été enregistrés lors de la dernière utilisation "
           "du programme. Voulez-vous les restaurer ?"));
    if (restore) {
        for (const ULVAutosave::Entry &entry : orphans) {
            auto document = std::make_unique<ULVModel>();
            if (!document->readCode(entry.code))
                continue;
            // A copy of a page's map has no page to go back into: it must
            // never be saved as map code over the page.
            if (!entry.fileName.isEmpty() && !isPageFileName(entry.fileName))
                document->setFileName(entry.fileName);
            document->setSaved(false);
            document->startHistory();
            ULVModel *added = document.get();
            mapsExplorer->addModel(document.release());
            setModel(added);
            // the copy now belongs to this instance, before the old one goes
            m_autosave->store(added, added->revision(), added->fileName(), added->code(true));
        }
    }
    m_autosave->discard(orphans);
}
