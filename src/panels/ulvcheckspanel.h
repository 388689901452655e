#ifndef ULVCHECKSPANEL_H
#define ULVCHECKSPANEL_H

#include <QAbstractTableModel>
#include <QByteArray>
#include <QPointer>
#include <QVector>
#include <QWidget>

#include "ulvchecker.h"

class QMenu;
class QToolButton;
class QTreeView;
class ULVModel;

// The findings as rows: severity, the area (or the image), the sentence and
// the rule.
class ULVFindingsTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { SeverityColumn = 0, AreaColumn, MessageColumn, RuleColumn, ColumnCount };
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // model: the document checked, whose areas the findings name.
    void setFindings(const QVector<ULVFinding> &findings, const ULVModel *model);
    const QVector<ULVFinding> &findings() const { return m_findings; }

private:
    QString areaName(int area) const;

    QVector<ULVFinding> m_findings;
    QPointer<const ULVModel> m_model;
};

// The checks dock: runs the map checker on the current document after each
// recorded change that changed its map code, lists the findings, and selects
// the area of a finding the user clicks. Each check can be switched off from
// the panel's menu; the choice is kept in the settings ("checks/disabled").
class ULVChecksPanel : public QWidget
{
    Q_OBJECT
public:
    ULVChecksPanel();

    // Runs the checker when the document or its map code changed since the
    // last run (a selection change records too, but changes nothing to check).
    void updateFromModel(ULVModel *model);
    QVector<ULVFinding> findings() const { return m_table->findings(); }
    ULVFindingsTableModel *tableModel() const { return m_table; }
    QTreeView *view() const { return m_view; }
    QMenu *checksMenu() const { return m_menu; }

    // The checks switched off in the settings.
    static QSet<QString> disabledChecks();
    static void setDisabledChecks(const QSet<QString> &checks);

Q_SIGNALS:
    // After every run, with its findings (indexes of the document's areas).
    void findingsChanged(const QVector<ULVFinding> &findings);

private Q_SLOTS:
    void selectFinding(const QModelIndex &index);

private:
    void switchCheck(const QString &check, bool on);
    void run();

    QPointer<ULVModel> m_model;
    // The snapshot the last run saw: shared with the document's history while
    // the map code is unchanged, so comparing costs nothing.
    QByteArray m_checkedCode;
    const ULVModel *m_checkedModel = nullptr;
    ULVChecker m_checker;
    ULVFindingsTableModel *m_table = nullptr; // child of this
    QTreeView *m_view = nullptr;              // child of this
    QToolButton *m_menuButton = nullptr;      // child of this
    QMenu *m_menu = nullptr;                  // child of this
};

#endif // ULVCHECKSPANEL_H
