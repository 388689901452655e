#include "ulvmapsexplorer.h"

#include "ulv.h"
#include "ulvaddresses.h"
#include "ulvfiletype.h"
#include "ulvmodel.h"

#include <QFileInfo>
#include <QStringListModel>

namespace {

QString mapName(const ULVModel *model)
{
    return model->imageAttributes().value(ULV::ATTR_USEMAP);
}

} // namespace

ULVMapsExplorer::ULVMapsExplorer()
    : m_listModel(new QStringListModel(this))
{
    m_listModel->setStringList(m_names);
    setModel(m_listModel);
    resize(150, height());
    connect(m_listModel, &QStringListModel::dataChanged, this, &ULVMapsExplorer::updateModel);
}

ULVMapsExplorer::~ULVMapsExplorer()
{
    // Nothing is reported while the documents go.
    m_followCurrent = false;
    m_current = nullptr;
    disconnect(m_listModel, nullptr, this, nullptr);
    m_documents.clear();
}

QList<ULVModel *> ULVMapsExplorer::models() const
{
    QList<ULVModel *> list;
    list.reserve(int(m_documents.size()));
    for (const auto &document : m_documents)
        list.append(document.get());
    return list;
}

int ULVMapsExplorer::rowOf(const ULVModel *model) const
{
    if (!model)
        return -1;
    for (size_t i = 0; i < m_documents.size(); ++i) {
        if (m_documents[i].get() == model)
            return int(i);
    }
    return -1;
}

void ULVMapsExplorer::showNames()
{
    const bool follow = m_followCurrent;
    m_followCurrent = false;
    // A reset drops the current index (and any open editor).
    m_listModel->setStringList(m_names);
    const int row = rowOf(m_current);
    if (row >= 0)
        setCurrentIndex(m_listModel->index(row));
    m_followCurrent = follow;
}

void ULVMapsExplorer::addModel(ULVModel *model)
{
    if (!model || rowOf(model) >= 0)
        return;
    m_current = model;
    m_names.append(mapName(model));
    m_documents.emplace_back(model);
    // Puts the current index on the new last row; its document is already
    // the current one, so nothing is reported.
    showNames();
    connect(model, &ULVModel::changed, this, &ULVMapsExplorer::updateMapName);
}

void ULVMapsExplorer::setCurrentModel(ULVModel *model)
{
    if (rowOf(model) < 0)
        return;
    m_current = model;
    showNames();
}

void ULVMapsExplorer::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QListView::currentChanged(current, previous);
    if (!m_followCurrent)
        return;
    const QModelIndex index = currentIndex();
    const int row = index.isValid() ? index.row() : -1;
    ULVModel *document = (row >= 0 && row < count()) ? m_documents[size_t(row)].get() : nullptr;
    if (document && document == m_current)
        return;
    m_current = document;
    Q_EMIT modelChanged(m_current);
}

bool ULVMapsExplorer::selectByFileName(const QString &path)
{
    if (path.isEmpty())
        return false;
    // the same file under another name (a link, another letter case) is the same document
    for (size_t i = 0; i < m_documents.size(); ++i) {
        if (isSameFile(m_documents[i]->fileName(), path)) {
            setCurrentIndex(m_listModel->index(int(i)));
            return true;
        }
    }
    return false;
}

void ULVMapsExplorer::closeCurrent()
{
    const QModelIndex index = currentIndex();
    if (!index.isValid() || index.row() >= count())
        return;
    const int row = index.row();

    m_followCurrent = false;
    m_names.removeAt(row);
    std::unique_ptr<ULVModel> closed = std::move(m_documents[size_t(row)]);
    m_documents.erase(m_documents.begin() + row);
    closed->setClosed();
    disconnect(closed.get(), nullptr, this, nullptr);
    m_listModel->removeRows(row, 1);
    // The row above takes over, or the new first row when the first was closed.
    if (count() > 0)
        setCurrentIndex(m_listModel->index(row > 0 ? row - 1 : 0));
    else
        setCurrentIndex(QModelIndex());
    m_followCurrent = true;
    currentChanged(currentIndex(), QModelIndex());

    // Whoever showed the closed document has been handed another one.
    closed.reset();
}

void ULVMapsExplorer::updateMapName()
{
    // The document that recorded the change; normally the current one.
    auto *document = qobject_cast<ULVModel *>(sender());
    if (!document || rowOf(document) < 0)
        document = m_current;
    const int row = rowOf(document);
    if (row < 0)
        return;
    const QString name = mapName(document);
    if (name != m_names.at(row)) {
        m_names[row] = name;
        showNames();
    } else if (document == m_current && currentIndex().row() != row) {
        showNames();
    }
}

void ULVMapsExplorer::updateModel()
{
    const QStringList texts = m_listModel->stringList();
    if (texts.size() != m_names.size())
        return;
    // Normally only the current row is edited; any row whose text changed is
    // renamed, each in its own document.
    std::vector<ULVModel *> renamed;
    for (int row = 0; row < texts.size(); ++row) {
        if (texts.at(row) != m_names.at(row))
            renamed.push_back(m_documents[size_t(row)].get());
    }
    m_names = texts;
    for (ULVModel *document : renamed) {
        const int row = rowOf(document);
        if (row < 0)
            continue;
        document->setImageAttribute(ULV::ATTR_USEMAP, normalisedUsemap(m_names.at(row)));
        // Reaches updateMapName, which writes the normalised name into the row.
        document->recordChange(ULV::FromMapsExplorer, ULV::GeneralChange);
    }
}

#include "moc_ulvmapsexplorer.cpp"
