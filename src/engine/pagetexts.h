#pragma once

#include "engine/pagepermissions.h"

#include <QString>

class QUrl;

// Texts the engine layer shows the user, kept apart from the dialogs so that
// they can be checked without a window.

// The site as the user knows it: host and, when given, port.
QString SiteName(const QUrl& url);
// Display name of a permission a page asks for.
QString PermissionName(PagePermission permission);
QString PermissionQuestion(const QString& site, const QString& feature);
// A script dialog's message as shown: cut to what fits on a screen, so that
// the box's buttons are never pushed off it.
QString ScriptDialogText(const QString& message);
// The box of a page's script dialogs that ends them.
QString StopDialogsText();
// The question put when a page has stopped answering, and what stopping it
// does.
QString StopPageQuestion();
QString StopPageDetail();
// A sign-in realm as shown: UTF-8 when its bytes are, without control
// characters.
QString RealmText(const QString& realm);
QString SignInText(const QString& site, const QString& realm, bool proxy);
// The page shown in place of one whose renderer process died.
QString CrashPageHtml(const QUrl& address);
QString CrashPageTitle();

// Status bar texts of a download; total below 0 when unknown.
QString DownloadProgressText(const QString& fileName, qint64 received, qint64 total);
// A page starts one download after another without the user.
QString ManyDownloadsQuestion(const QString& site);
QString DownloadDoneText(const QString& path);
// A page's window refused for want of a click.
QString PopupBlockedText();
QString DownloadCancelledText(const QString& fileName);
// The save dialog answered something other than one file to write.
QString DownloadNotPlainText(const QString& path);
// `reason` is the engine's interrupt reason; it may hold values that the
// engine's enumeration does not name.
QString DownloadFailureReason(int reason);
QString DownloadFailedText(const QString& fileName, const QString& reason);
