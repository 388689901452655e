#ifndef ULVPROPERTIESBROWSEEDITOR_H
#define ULVPROPERTIESBROWSEEDITOR_H

#include <QWidget>

class QLineEdit;
class QPushButton;
struct ULVDialogs;

// Value editor for addresses (src, href): a line edit with a "..." button
// that picks a file. Whatever the user types or picks is kept as is.
class ULVPropertiesBrowseEditor : public QWidget
{
    Q_OBJECT
public:
    explicit ULVPropertiesBrowseEditor(QWidget *parent);
    ~ULVPropertiesBrowseEditor() override;

    // Where "..." asks for a file; not owned, kept by whoever hands it (the
    // main window, through the panel and the delegate). Without one, the
    // toolkit's own dialog.
    void setDialogs(const ULVDialogs *dialogs) { m_dialogs = dialogs; }

public Q_SLOTS:
    void setText(const QString &text);
    QString text() const;
    void setFilter(const QString &filter);
    QString filter() const;
    // Selects the whole text and sends every key to the line edit while the
    // editor is open, so typing replaces the value at once.
    void selectAll();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private Q_SLOTS:
    void browse();

private:
    QPushButton *m_button = nullptr;
    QLineEdit *m_lineEdit = nullptr;
    QString m_filter;
    bool m_browsing = false;
    const ULVDialogs *m_dialogs = nullptr;
};

#endif // ULVPROPERTIESBROWSEEDITOR_H
