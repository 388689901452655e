#include "ulvhistory.h"

ULVHistory::ULVHistory(int limit)
    : m_limit(limit)
{
}

QByteArray ULVHistory::pack(const QString &snapshot)
{
    // The conversion reserves three bytes per character; a snapshot is kept
    // for long (a large map's would hold three times its size), so only the
    // bytes written stay allocated.
    QByteArray packed = snapshot.toUtf8();
    packed.squeeze();
    return packed;
}

QString ULVHistory::unpack(const QByteArray &packed)
{
    return QString::fromUtf8(packed);
}

bool ULVHistory::push(const QString &snapshot)
{
    return pushSnapshot({pack(snapshot), {}});
}

bool ULVHistory::pushSnapshot(ULVSnapshot snapshot)
{
    if (!m_list.isEmpty() && snapshot == m_list.at(m_index))
        return false;
    // Kept for long: only the bytes written stay allocated (a text shared
    // with its writer's spare room is copied once here).
    if (snapshot.code.capacity() > snapshot.code.size())
        snapshot.code.squeeze();
    if (snapshot.colors.capacity() > snapshot.colors.size())
        snapshot.colors.squeeze();
    while (m_index < m_list.size() - 1)
        m_list.removeLast();
    if (m_limit != 0 && m_list.size() == m_limit) {
        m_list.removeFirst();
        --m_index;
    }
    m_list.append(std::move(snapshot));
    ++m_index;
    return true;
}

QString ULVHistory::current() const
{
    return unpack(m_list.at(m_index).code);
}

void ULVHistory::back()
{
    if (m_index > 0)
        --m_index;
}

void ULVHistory::forward()
{
    if (m_index < m_list.size() - 1)
        ++m_index;
}

void ULVHistory::rewrite(const std::function<void(QByteArray &)> &edit)
{
    for (ULVSnapshot &snapshot : m_list)
        edit(snapshot.code);
}

qint64 ULVHistory::storedBytes() const
{
    qint64 total = 0;
    for (const ULVSnapshot &snapshot : m_list)
        total += snapshot.code.size() + snapshot.colors.size() * qsizetype(sizeof(QRgb));
    return total;
}
