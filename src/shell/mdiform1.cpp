#include "shell/mdiform1.h"

#include "browser/frmbrowser.h"
#include "shell/module1.h"

#include <QMdiArea>
#include <QMdiSubWindow>

MDIForm1::MDIForm1(Module1& module, QWidget* parent)
    : QMainWindow(parent), m_module(module), m_mdiArea(new QMdiArea(this))
{
    setWindowTitle(QStringLiteral("Tavrolin"));
    setCentralWidget(m_mdiArea);
}

MDIForm1::~MDIForm1() = default;

frmBrowser* MDIForm1::ActiveForm() const
{
    QMdiSubWindow* sub = m_mdiArea->activeSubWindow();
    return sub ? qobject_cast<frmBrowser*>(sub->widget()) : nullptr;
}

void MDIForm1::Arrange(int arrangement)
{
    if (arrangement == 0)
        m_mdiArea->cascadeSubWindows();
    else
        m_mdiArea->tileSubWindows();
}

void MDIForm1::AddDocumentWindow(frmBrowser* form)
{
    QMdiSubWindow* sub = m_mdiArea->addSubWindow(form);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->show();
}

// Placeholder panels until the status bar widgets exist.
void MDIForm1::SetPanelText(int panel, const QString& text)
{
    if (panel >= 1 && panel <= 3)
        m_panelText[panel] = text;
}

QString MDIForm1::PanelText(int panel) const
{
    return panel >= 1 && panel <= 3 ? m_panelText[panel] : QString();
}

void MDIForm1::SetPanelPicture(int panel, const QPixmap& picture)
{
    if (panel >= 1 && panel <= 3)
        m_panelPicture[panel] = picture;
}

QPixmap MDIForm1::PanelPicture(int panel) const
{
    return panel >= 1 && panel <= 3 ? m_panelPicture[panel] : QPixmap();
}
