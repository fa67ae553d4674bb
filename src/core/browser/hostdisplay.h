#pragma once

#include <QString>
#include <QUrl>

// How host names are shown to the user. A host is shown in Unicode only when
// every label passes the look-alike checks browsers make; otherwise in its
// ASCII (punycode) form, so that a host cannot pose as another. Qt Core only.
namespace HostDisplay {

// `host` in either form; gives the form to show. Hosts without letters
// outside ASCII come back as they are.
QString Shown(const QString& host);

// One label in Unicode is safe to show, given the host's last label `tld`.
bool LabelSafe(const QString& label, const QString& tld);

// The address as text, as QUrl::toString(options) gives it but with the
// host in the form Shown() gives, and with characters that look blank, are
// invisible or turn the text's direction kept percent-encoded: what is shown
// leads to the same address and cannot hide part of it.
QString Address(const QUrl& url, QUrl::FormattingOptions options = QUrl::PrettyDecoded);

// Address text as the engine hands it over (a link under the pointer, a
// download's origin), as the address box shows it: through Address(), its
// user name and password left out so that no host can stand in front of
// the real one. Text that is no address comes back as it is. Every list or
// message that names an address shows it through this or Address().
QString AddressText(const QString& address);

} // namespace HostDisplay
