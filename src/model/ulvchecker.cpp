#include "ulvchecker.h"

#include <QHash>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QVarLengthArray>

#include <algorithm>
#include <numeric>

#include "ulv.h"
#include "ulvgeometry.h"
#include "ulvhittester.h"
#include "ulvitem.h"
#include "ulvmodel.h"

namespace {

// Check identifiers: stable, they are what the settings store and what the
// command line prints.
const QString AreaAlt = QStringLiteral("area-alt");
const QString ImageAlt = QStringLiteral("image-alt");
const QString Usemap = QStringLiteral("usemap");
const QString Unreachable = QStringLiteral("unreachable");
const QString ZeroSize = QStringLiteral("zero-size");
const QString Outside = QStringLiteral("outside-image");
const QString DubiousHref = QStringLiteral("dubious-href");
const QString AmbiguousAlt = QStringLiteral("ambiguous-alt");
const QString PartlyOutside = QStringLiteral("partly-outside");
const QString SmallTarget = QStringLiteral("small-target");
const QString SelfCrossing = QStringLiteral("self-crossing");
const QString Overlap = QStringLiteral("overlap");
const QString NoLink = QStringLiteral("no-link");

// Text counts as absent when only white space is left of it.
bool isBlank(const QString &text)
{
    return text.trimmed().isEmpty();
}

// The key under which two link texts read the same to a listener: white space
// runs folded, letter case ignored.
QString linkTextKey(const QString &text)
{
    return text.simplified().toCaseFolded();
}

// One-based area numbers, as the areas list shows them.
QString areaNumber(int area)
{
    return QString::number(area + 1);
}

// A polygon whose vertices all lie on one line encloses nothing.
bool hasNoSurface(const ULV::Shape &shape)
{
    if (shape.kind != ULV::PolyShape)
        return false;
    const QPolygonF &p = shape.polygon;
    for (qsizetype i = 2; i < p.size(); ++i) {
        const QPointF a = p[1] - p[0];
        const QPointF b = p[i] - p[0];
        if (a.x() * b.y() - a.y() * b.x() != 0.0)
            return false;
    }
    return true;
}

// Orientation of c against the line a-b: 1, -1 or 0 when on it.
int orientation(const QPointF &a, const QPointF &b, const QPointF &c)
{
    const double cross = (b.x() - a.x()) * (c.y() - a.y()) - (b.y() - a.y()) * (c.x() - a.x());
    return cross > 0 ? 1 : cross < 0 ? -1 : 0;
}

bool onSegment(const QPointF &a, const QPointF &b, const QPointF &p)
{
    return p.x() >= std::min(a.x(), b.x()) && p.x() <= std::max(a.x(), b.x())
        && p.y() >= std::min(a.y(), b.y()) && p.y() <= std::max(a.y(), b.y());
}

bool segmentsMeet(const QPointF &a, const QPointF &b, const QPointF &c, const QPointF &d)
{
    const int o1 = orientation(a, b, c);
    const int o2 = orientation(a, b, d);
    const int o3 = orientation(c, d, a);
    const int o4 = orientation(c, d, b);
    if (o1 != o2 && o3 != o4)
        return true;
    return (o1 == 0 && onSegment(a, b, c)) || (o2 == 0 && onSegment(a, b, d))
        || (o3 == 0 && onSegment(c, d, a)) || (o4 == 0 && onSegment(c, d, b));
}

// Whether two edges of the closed outline that are not neighbours meet: the
// outline crosses or touches itself. Repeated vertices (zero-length edges) are
// skipped, so a point clicked twice is not a crossing.
bool isSelfCrossing(const QPolygonF &polygon)
{
    QPolygonF p;
    p.reserve(polygon.size());
    for (const QPointF &v : polygon) {
        if (p.isEmpty() || p.constLast() != v)
            p.append(v);
    }
    while (p.size() > 1 && p.constFirst() == p.constLast())
        p.removeLast();
    const qsizetype n = p.size();
    if (n < 4)
        return false;
    QVector<QRectF> boxes(n);
    for (qsizetype i = 0; i < n; ++i)
        boxes[i] = QRectF(p[i], p[(i + 1) % n]).normalized();
    for (qsizetype i = 0; i < n; ++i) {
        for (qsizetype j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1)
                continue; // neighbours through the closing edge
            const QRectF &a = boxes[i];
            const QRectF &b = boxes[j];
            if (a.right() < b.left() || b.right() < a.left() || a.bottom() < b.top() || b.bottom() < a.top())
                continue;
            if (segmentsMeet(p[i], p[(i + 1) % n], p[j], p[(j + 1) % n]))
                return true;
        }
    }
    return false;
}

} // namespace

QStringList ULVChecker::checkIds()
{
    return {AreaAlt, ImageAlt, Usemap, Unreachable, ZeroSize, Outside, DubiousHref, AmbiguousAlt,
            PartlyOutside, SmallTarget, SelfCrossing, Overlap, NoLink};
}

ULV::Severity ULVChecker::severityOf(const QString &check)
{
    if (check == AreaAlt || check == ImageAlt || check == Usemap || check == Unreachable
        || check == ZeroSize || check == Outside)
        return ULV::Severity::Error;
    if (check == Overlap || check == NoLink)
        return ULV::Severity::Hint;
    return ULV::Severity::Warning;
}

QString ULVChecker::checkTitle(const QString &check)
{
    if (check == AreaAlt)
        return tr("Lien sans texte alternatif");
    if (check == ImageAlt)
        return tr("Image sans texte alternatif");
    if (check == Usemap)
        return tr("Image qui ne désigne pas la carte");
    if (check == Unreachable)
        return tr("Zone qu'aucun clic n'atteint");
    if (check == ZeroSize)
        return tr("Zone de taille nulle");
    if (check == Outside)
        return tr("Zone hors de l'image");
    if (check == DubiousHref)
        return tr("Lien vide ou JavaScript");
    if (check == AmbiguousAlt)
        return tr("Même texte pour des liens différents");
    if (check == PartlyOutside)
        return tr("Zone en partie hors de l'image");
    if (check == SmallTarget)
        return tr("Cible de moins de 24 × 24 pixels");
    if (check == SelfCrossing)
        return tr("Polygone qui se croise");
    if (check == Overlap)
        return tr("Zones qui se chevauchent");
    if (check == NoLink)
        return tr("Zone sans lien ni nohref");
    return check;
}

QString ULVChecker::ruleOf(const QString &check)
{
    if (check == AreaAlt || check == ImageAlt)
        return QStringLiteral("WCAG 1.1.1");
    if (check == Usemap)
        return QStringLiteral("HTML usemap");
    if (check == AmbiguousAlt)
        return QStringLiteral("WCAG 2.4.4");
    if (check == SmallTarget)
        return QStringLiteral("WCAG 2.5.8");
    return QString();
}

ULVFindingCounts ULVFindingCounts::of(const QVector<ULVFinding> &findings)
{
    ULVFindingCounts counts;
    for (const ULVFinding &finding : findings) {
        switch (finding.severity) {
        case ULV::Severity::Error: ++counts.errors; break;
        case ULV::Severity::Warning: ++counts.warnings; break;
        case ULV::Severity::Hint: ++counts.hints; break;
        }
    }
    return counts;
}

namespace {

// The work of one run: the document's areas read once, the findings gathered.
class CheckRun
{
    Q_DECLARE_TR_FUNCTIONS(ULVChecker)
public:
    CheckRun(const ULVChecker &checker, const ULVModel &model)
        : m_checker(checker), m_model(model), m_items(model.items())
    {
        const QImage *image = model.image();
        if (image && !image->isNull())
            m_imageRect = QRect(QPoint(0, 0), image->size());
    }

    QVector<ULVFinding> run()
    {
        checkImage();
        checkTexts();
        checkGeometry();
        // a large map's lookup grid and shapes are tens of megabytes
        m_hits = ULVHitTester();
        sortFindings();
        // kept for as long as the document is shown: no room for more
        m_findings.squeeze();
        return m_findings;
    }

private:
    bool enabled(const QString &check) const { return m_checker.isEnabled(check); }

    // By area, then severity, then the order of the checks; stable, so within
    // one check the findings keep the order they were found in. The order is
    // worked out on indexes and applied in place: a sort of the findings
    // themselves would take a second array of them (one per area on a large
    // map of small targets).
    void sortFindings()
    {
        const QStringList ids = ULVChecker::checkIds();
        std::vector<int> rank(std::size_t(m_findings.size()));
        for (qsizetype i = 0; i < m_findings.size(); ++i)
            rank[std::size_t(i)] = int(ids.indexOf(m_findings.at(i).check));
        std::vector<int> order(rank.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [this, &rank](int a, int b) {
            const ULVFinding &x = m_findings.at(a);
            const ULVFinding &y = m_findings.at(b);
            if (x.area != y.area)
                return x.area < y.area;
            if (x.severity != y.severity)
                return x.severity < y.severity;
            return rank[std::size_t(a)] < rank[std::size_t(b)];
        });
        // Position k takes the finding order[k]: each cycle of the
        // permutation is walked once, an index set to -1 once placed.
        for (std::size_t start = 0; start < order.size(); ++start) {
            if (order[start] < 0 || std::size_t(order[start]) == start) {
                order[start] = -1;
                continue;
            }
            ULVFinding held = std::move(m_findings[qsizetype(start)]);
            std::size_t k = start;
            while (std::size_t(order[k]) != start) {
                const std::size_t from = std::size_t(order[k]);
                m_findings[qsizetype(k)] = std::move(m_findings[qsizetype(from)]);
                order[k] = -1;
                k = from;
            }
            m_findings[qsizetype(k)] = std::move(held);
            order[k] = -1;
        }
    }

    void add(const QString &check, int area, const QString &message, int otherArea = -1)
    {
        ULVFinding finding;
        finding.severity = ULVChecker::severityOf(check);
        finding.check = check;
        // Many areas get the same sentence (the same missing text, targets of
        // one size): they share one string.
        finding.message = *m_messages.insert(message);
        finding.area = area;
        finding.otherArea = otherArea;
        finding.rule = ULVChecker::ruleOf(check);
        m_findings.append(finding);
    }

    void checkImage()
    {
        const QMap<QString, QString> attributes = m_model.imageAttributes();
        if (enabled(ImageAlt) && !attributes.contains(ULV::ATTR_ALT))
            add(ImageAlt, -1, tr("L'image n'a pas d'attribut alt."));
        if (!enabled(Usemap))
            return;
        // The map is written with the usemap value less its first character as
        // its name; the program keeps usemap as "#" and the name.
        const QString usemap = attributes.value(ULV::ATTR_USEMAP);
        const QString mapName = usemap.mid(1);
        if (mapName.isEmpty())
            add(Usemap, -1, tr("La carte n'a pas de nom : l'attribut usemap de l'image est vide."));
        else if (!usemap.startsWith(u'#'))
            add(Usemap, -1, tr("L'attribut usemap « %1 » ne désigne aucune carte : il doit commencer par #.")
                    .arg(usemap));
    }

    void checkTexts()
    {
        // For each link text seen: its first area, and the first area with
        // that text whose href differs from the first one's. The first area
        // with the text and another href than area i's is then one of these
        // two, so each area costs one lookup however many share its text.
        // Texts are found by a hash of their key and told apart by the key
        // itself: a large map's keys kept whole cost more than its areas.
        struct Seen {
            int first;
            int otherHref = -1;
        };
        QHash<size_t, QVarLengthArray<Seen, 1>> byText;
        const auto keyOf = [this](int area) { return linkTextKey(m_items.at(area)->attribute(ULV::ATTR_ALT)); };
        for (int i = 0; i < m_items.size(); ++i) {
            const ULVItem *item = m_items.at(i);
            const bool isLink = item->hasAttribute(ULV::ATTR_HREF);
            const QString alt = item->attribute(ULV::ATTR_ALT);
            if (!isLink) {
                if (enabled(NoLink) && !item->hasAttribute(ULV::ATTR_NOHREF))
                    add(NoLink, i, tr("La zone n'a pas de lien : donnez-lui un href ou l'attribut nohref."));
                continue;
            }
            const QString href = item->attribute(ULV::ATTR_HREF);
            if (enabled(AreaAlt) && isBlank(alt)) {
                add(AreaAlt, i, item->hasAttribute(ULV::ATTR_ALT)
                                    ? tr("Le lien a un texte alternatif vide.")
                                    : tr("Le lien n'a pas de texte alternatif (alt)."));
            }
            if (enabled(DubiousHref)) {
                const QString target = href.trimmed();
                if (target.isEmpty())
                    add(DubiousHref, i, tr("Le lien est vide : il recharge la page."));
                else if (target == QLatin1String("#"))
                    add(DubiousHref, i, tr("Le lien « # » ne mène nulle part."));
                else if (target.startsWith(QLatin1String("javascript:"), Qt::CaseInsensitive))
                    add(DubiousHref, i, tr("Le lien est du JavaScript : il ne marche pas sans script et ne s'ouvre pas dans un nouvel onglet."));
            }
            if (enabled(AmbiguousAlt) && !isBlank(alt)) {
                const QString key = linkTextKey(alt);
                QVarLengthArray<Seen, 1> &texts = byText[qHash(key)];
                Seen *seen = nullptr;
                for (Seen &candidate : texts) {
                    if (keyOf(candidate.first) == key) {
                        seen = &candidate;
                        break;
                    }
                }
                if (!seen) {
                    texts.append({i});
                    continue;
                }
                const QString firstHref = m_items.at(seen->first)->attribute(ULV::ATTR_HREF);
                const int other = firstHref != href ? seen->first : seen->otherHref;
                if (other >= 0) {
                    add(AmbiguousAlt, i,
                        tr("Le texte « %1 » est aussi celui de la zone %2, qui mène ailleurs (%3).")
                            .arg(alt.simplified(), areaNumber(other),
                                 m_items.at(other)->attribute(ULV::ATTR_HREF)),
                        other);
                }
                if (seen->otherHref < 0 && firstHref != href)
                    seen->otherHref = i;
            }
        }
    }

    void checkGeometry()
    {
        const bool anyGeometry = enabled(Unreachable) || enabled(ZeroSize) || enabled(Outside)
            || enabled(PartlyOutside) || enabled(SmallTarget) || enabled(SelfCrossing) || enabled(Overlap);
        if (!anyGeometry)
            return;
        m_hits = ULVHitTester(m_model);
        const bool knowImage = !m_imageRect.isNull();
        for (int i = 0; i < m_hits.count(); ++i) {
            if (!m_hits.isUsable(i) || hasNoSurface(m_hits.shape(i))) {
                if (enabled(ZeroSize))
                    add(ZeroSize, i, tr("La zone est de taille nulle : aucun clic ne peut l'atteindre."));
                continue;
            }
            const QRectF bounds = m_hits.bounds(i);
            // The pixel positions a click can have: the image's, when it is known.
            QRect scan = m_hits.pixelBounds(i);
            if (knowImage)
                scan &= m_imageRect;
            const int inside = scan.isEmpty() ? -1 : firstWinnerOrCover(i, scan);
            if (inside == NoPoint) {
                if (enabled(Outside))
                    add(Outside, i, knowImage ? tr("La zone est entièrement hors de l'image.")
                                              : tr("La zone ne contient aucun pixel."));
                continue;
            }
            if (inside != i && enabled(Unreachable)) {
                add(Unreachable, i,
                    tr("Aucun clic n'atteint cette zone : les zones qui la précèdent la recouvrent entièrement (dont la zone %1).")
                        .arg(areaNumber(inside)),
                    inside);
            }
            if (enabled(PartlyOutside) && knowImage && !QRectF(m_imageRect).contains(bounds))
                add(PartlyOutside, i, tr("La zone dépasse de l'image."));
            if (enabled(SmallTarget) && m_items.at(i)->hasAttribute(ULV::ATTR_HREF)
                && (bounds.width() < ULVChecker::MinTargetSize || bounds.height() < ULVChecker::MinTargetSize)) {
                add(SmallTarget, i,
                    tr("La cible mesure %1 × %2 pixels, moins que %3 × %3.")
                        .arg(QString::number(bounds.width(), 'g', 6), QString::number(bounds.height(), 'g', 6))
                        .arg(ULVChecker::MinTargetSize));
            }
            if (enabled(SelfCrossing) && m_hits.shape(i).kind == ULV::PolyShape
                && isSelfCrossing(m_hits.shape(i).polygon))
                add(SelfCrossing, i, tr("Le polygone se croise : les navigateurs en percent les parties recouvertes deux fois."));
            if (enabled(Overlap) && inside == i)
                checkOverlaps(i, scan);
        }
    }

    static constexpr int NoPoint = -1;

    // Scans the area's positions in rect for one where it wins (returns i) and
    // otherwise returns the area that wins at its first position, or NoPoint
    // when the area holds no position of rect at all.
    int firstWinnerOrCover(int i, const QRect &rect) const
    {
        int cover = NoPoint;
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            for (int x = rect.left(); x <= rect.right(); ++x) {
                const QPointF p(x, y);
                if (!m_hits.contains(i, p))
                    continue;
                const int winner = m_hits.areaAt(p);
                if (winner == i)
                    return i;
                if (cover == NoPoint)
                    cover = winner;
            }
        }
        return cover;
    }

    // One hint for the area about the earlier areas it shares a position with.
    void checkOverlaps(int i, const QRect &scan)
    {
        QVector<int> overlapping;
        for (int j : m_hits.candidates(scan, i)) {
            if (sharePosition(i, j, scan & m_hits.pixelBounds(j)))
                overlapping.append(j);
        }
        if (overlapping.isEmpty())
            return;
        const int first = overlapping.constFirst();
        if (overlapping.size() == 1) {
            add(Overlap, i, tr("La zone chevauche la zone %1, qui l'emporte là où elles se chevauchent.")
                                .arg(areaNumber(first)),
                first);
        } else {
            add(Overlap, i, tr("La zone chevauche %1 zones qui la précèdent (dont la zone %2) ; elles l'emportent là où elles se chevauchent.")
                                .arg(QString::number(overlapping.size()), areaNumber(first)),
                first);
        }
    }

    bool sharePosition(int i, int j, const QRect &rect) const
    {
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            for (int x = rect.left(); x <= rect.right(); ++x) {
                const QPointF p(x, y);
                if (m_hits.contains(j, p) && m_hits.contains(i, p))
                    return true;
            }
        }
        return false;
    }

    const ULVChecker &m_checker;
    const ULVModel &m_model;
    const QVector<ULVItem *> m_items;
    ULVHitTester m_hits; // made for the geometry checks only
    QRect m_imageRect; // null when the image's size is unknown
    QVector<ULVFinding> m_findings;
    QSet<QString> m_messages; // the sentences said so far
};

} // namespace

QVector<ULVFinding> ULVChecker::check(const ULVModel &model) const
{
    return CheckRun(*this, model).run();
}
