#ifndef ULVHTMLDIALOG_H
#define ULVHTMLDIALOG_H

#include <QDialog>
#include <QPointer>
#include <QStringList>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QUrl;
class ULVHTMLViewer;
class ULVModel;
struct ULVDialogs;

// The HTML page export dialog. The main window creates one and, for each
// opening, calls setModel(document) and then show(). The page is rebuilt from
// the chosen template on every change of the fields, shown coloured in an
// embedded code viewer, previewed in the default browser and saved as .html,
// both written in the encoding the page declares.
class ULVHTMLDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ULVHTMLDialog(QWidget *parent);
    ~ULVHTMLDialog() override;

    // Prepares the dialog for a document (not owned): lists the templates
    // again, selects the first and rebuilds the page. Title, description and
    // encoding stay as the user left them.
    void setModel(ULVModel *model);

    // The file names of the templates (*.tpl) of the template folder.
    QStringList templateNames() const;

    // Where the dialog asks for a file name and hands the preview to the
    // browser; not owned, kept by whoever hands it (the main window).
    // Without one, the toolkit's own dialogs and the desktop's URL opener.
    void setDialogs(const ULVDialogs *dialogs) { m_dialogs = dialogs; }

    // The template folder: the application's share/tpl unless set otherwise.
    QString templateDirectory() const;
    void setTemplateDirectory(const QString &path);

    // The preview page the dialog currently owns, or an empty string.
    QString previewFilePath() const;

protected:
    void closeEvent(QCloseEvent *event) override;

private Q_SLOTS:
    void saveHTML();
    void saveSVG();
    void previewPage();
    void updateCode();

private:
    QString currentEncoding() const;
    void showPage(const QString &page);
    QString previewFolder() const;
    void dropPreviewFile();

    QLineEdit *m_title = nullptr;
    QLineEdit *m_description = nullptr;
    QComboBox *m_encodings = nullptr;
    QComboBox *m_templates = nullptr;
    QPushButton *m_previewButton = nullptr;
    QPushButton *m_saveButton = nullptr;
    // A page for screens of any width (responsiveMapCode).
    QCheckBox *m_responsive = nullptr;
    // The map as a standalone SVG picture instead of a page.
    QPushButton *m_svgButton = nullptr;
    ULVHTMLViewer *m_viewer = nullptr;
    // The page as last built; what preview and save write.
    QString m_pageText;
    QPointer<ULVModel> m_model;
    // A file this dialog created for the preview; removed on close.
    QString m_previewFile;
    QStringList m_encodingLabels;
    // Set while m_previewFile is the dialog's own file, cleared when the user
    // saved the page there (the file then is the user's).
    bool m_removePreview = false;
    QString m_templateDir;
    const ULVDialogs &dialogs() const;

    const ULVDialogs *m_dialogs = nullptr;
};

#endif // ULVHTMLDIALOG_H
