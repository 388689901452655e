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
    return pushPacked(pack(snapshot));
}

bool ULVHistory::pushPacked(QByteArray packed)
{
    if (!m_list.isEmpty() && packed == m_list.at(m_index))
        return false;
    // Kept for long: only the bytes written stay allocated (a text shared
    // with its writer's spare room is copied once here).
    if (packed.capacity() > packed.size())
        packed.squeeze();
    while (m_index < m_list.size() - 1)
        m_list.removeLast();
    if (m_limit != 0 && m_list.size() == m_limit) {
        m_list.removeFirst();
        --m_index;
    }
    m_list.append(std::move(packed));
    ++m_index;
    return true;
}

QString ULVHistory::current() const
{
    return unpack(m_list.at(m_index));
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
    for (QByteArray &packed : m_list)
        edit(packed);
}

qint64 ULVHistory::storedBytes() const
{
    qint64 total = 0;
    for (const QByteArray &packed : m_list)
        total += packed.size();
    return total;
}
