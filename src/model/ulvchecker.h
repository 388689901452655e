#ifndef ULVCHECKER_H
#define ULVCHECKER_H

#include <QCoreApplication>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

class ULVModel;

namespace ULV {

// How serious a finding is, most serious first (the order sorts the list).
enum class Severity : int {
    Error = 0,
    Warning = 1,
    Hint = 2
};

} // namespace ULV

// One thing the checker found: what, how serious, about which area (its index
// in document order) or about the image (area -1), and where the rule comes
// from (a short reference such as "WCAG 1.1.1", empty for the program's own
// advice). The message is in the interface language.
struct ULVFinding {
    ULV::Severity severity = ULV::Severity::Error;
    QString check;   // one of ULVChecker::checkIds()
    QString message;
    int area = -1;   // -1: the image or the map
    int otherArea = -1; // the earlier area an overlap or a cover is about, or -1
    QString rule;

    bool operator==(const ULVFinding &other) const
    {
        return severity == other.severity && check == other.check && message == other.message
            && area == other.area && otherArea == other.otherArea && rule == other.rule;
    }
};
// A list of findings grows in place (one per area on a large map of small
// targets) rather than through a second array.
Q_DECLARE_TYPEINFO(ULVFinding, Q_RELOCATABLE_TYPE);

// The map checker: reads a document and lists what would go wrong with it on a
// web page (accessibility failures, areas no click reaches, dubious links).
// It needs nothing but the document (no widget, no network), so the editor's
// live list and the command line share it.
//
// Geometry is judged at image-pixel resolution with the browsers' hit rules
// (ULVHitTester): an area is reachable when at least one pixel position of the
// image hits it, two areas overlap when one pixel position lies in both.
class ULVChecker
{
    Q_DECLARE_TR_FUNCTIONS(ULVChecker)
public:
    // Every check, in the order of the findings' list.
    static QStringList checkIds();
    static ULV::Severity severityOf(const QString &check);
    // A short sentence naming the check, for the switches in the interface.
    static QString checkTitle(const QString &check);
    // The rule a check comes from, or an empty text.
    static QString ruleOf(const QString &check);

    // Checks switched off are neither run nor reported.
    void setDisabled(const QSet<QString> &checks) { m_disabled = checks; }
    QSet<QString> disabled() const { return m_disabled; }
    bool isEnabled(const QString &check) const { return !m_disabled.contains(check); }

    // The findings for the document, sorted by area (the image's first), then by
    // severity, then in the order of checkIds().
    QVector<ULVFinding> check(const ULVModel &model) const;

    // Targets smaller than this, in image pixels, are hard to hit (WCAG 2.5.8).
    static constexpr int MinTargetSize = 24;

private:
    QSet<QString> m_disabled;
};

// Counts of findings by severity.
struct ULVFindingCounts {
    int errors = 0;
    int warnings = 0;
    int hints = 0;
    static ULVFindingCounts of(const QVector<ULVFinding> &findings);
};

#endif // ULVCHECKER_H
