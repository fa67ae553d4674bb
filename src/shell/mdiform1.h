#pragma once

#include <QMainWindow>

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

private:
    Module1& m_module;
    QMdiArea* m_mdiArea = nullptr;
};
