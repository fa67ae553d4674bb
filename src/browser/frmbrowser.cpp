#include "browser/frmbrowser.h"

#include "browser/webview.h"
#include "shell/module1.h"

#include <QComboBox>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

frmBrowser::frmBrowser(Module1& module, QWidget* parent) : QWidget(parent), m_module(module)
{
    picAddress = new QWidget(this);
    lblAddress = new QLabel(tr("ｱﾄﾞﾚｽ(&A):"), picAddress);
    cboAddress = new QComboBox(picAddress);
    cboAddress->setEditable(true);
    lblAddress->setBuddy(cboAddress);
    timTimer = new QTimer(this);
    timTimer->setInterval(100);
    if (m_module.services().webViews)
        brwWebBrowser = m_module.services().webViews(this);
    if (brwWebBrowser)
        brwWebBrowser->widget()->setParent(this);
}

frmBrowser::~frmBrowser() = default;

void frmBrowser::Form_Load()
{
    if (m_module.StartPage.isEmpty())
        return;
    cboAddress->setEditText(m_module.NextWindowUrl);
    cboAddress->addItem(m_module.NextWindowUrl);
    timTimer->start();
    if (brwWebBrowser)
        brwWebBrowser->Navigate(m_module.NextWindowUrl);
}
