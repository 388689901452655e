#ifndef ULVPROPERTIESBROWSEEDITOR_H
#define ULVPROPERTIESBROWSEEDITOR_H

#include <QWidget>

#include <functional>

class QLineEdit;
class QPushButton;

// Value editor for addresses (src, href): a line edit with a "..." button
// that picks a file. Whatever the user types or picks is kept as is.
class ULVPropertiesBrowseEditor : public QWidget
{
    Q_OBJECT
public:
    explicit ULVPropertiesBrowseEditor(QWidget *parent);
    ~ULVPropertiesBrowseEditor() override;

    // The open-file dialog: (parent, caption, start path, filter) -> chosen
    // path, empty when cancelled. Tests replace it to answer without a person.
    using OpenFileFunction =
        std::function<QString(QWidget *, const QString &, const QString &, const QString &)>;
    static OpenFileFunction openFileDialog;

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
};

#endif // ULVPROPERTIESBROWSEEDITOR_H
