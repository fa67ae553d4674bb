#pragma once

#include <QIcon>
#include <QList>
#include <QMainWindow>
#include <QPixmap>

class Module1;
class frmBrowser;
class QMdiArea;

// The main frame: an MDI parent holding the document windows.
class MDIForm1 : public QMainWindow
{
    Q_OBJECT

public:
    explicit MDIForm1(Module1& module, QWidget* parent = nullptr);
    ~MDIForm1() override;

    // The active document window, or nullptr.
    frmBrowser* ActiveForm() const;
    // 0 cascade, 1 tile horizontally, 2 tile vertically, 3 arrange icons.
    void Arrange(int arrangement);
    // Puts a new document window into the client area as an MDI child.
    void AddDocumentWindow(frmBrowser* form);
    QMdiArea* mdiArea() const { return m_mdiArea; }

    // Status bar panels, numbered from 1.
    void SetPanelText(int panel, const QString& text);
    QString PanelText(int panel) const;
    void SetPanelPicture(int panel, const QPixmap& picture);
    QPixmap PanelPicture(int panel) const;
    // Busy globe frames (index 0 holds picture 1) and the toolbar pictures.
    const QList<QPixmap>& ImageList1() const { return m_imageList1; }
    const QList<QIcon>& imlIcons() const { return m_imlIcons; }

private:
    Module1& m_module;
    QMdiArea* m_mdiArea = nullptr;
    QList<QPixmap> m_imageList1;
    QList<QIcon> m_imlIcons;
    QString m_panelText[4];
    QPixmap m_panelPicture[4];
};
