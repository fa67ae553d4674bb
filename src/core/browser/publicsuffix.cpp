/*
 * Rules are parsed into three sets of hashes, and a host is then matched by hashing its ever
 * shorter endings against them. RegistrableDomain() takes the suffix length from SuffixLength()
 * and adds one label. No rule text is kept, so the list may go away after parsing. Parsing adds to
 * the sets without clearing them. Returned views point into the caller's host, which must outlive
 * them.
 */
#include "core/browser/publicsuffix.h"

#include <algorithm>

#include <QFile>
#include <QUrl>

namespace {

bool IsAddress(std::string_view host)
{
    if (host.find(':') != std::string_view::npos)
        return true;
    for (const char c : host) {
        if (c != '.' && (c < '0' || c > '9'))
            return false;
    }
    return !host.empty();
}

} // namespace

QString PublicSuffix::SystemListPath()
{
    return QStringLiteral("/usr/share/publicsuffix/public_suffix_list.dat");
}

PublicSuffix::PublicSuffix(const QByteArray& list)
{
    Parse(list);
}

bool PublicSuffix::Load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    Parse(file.readAll());
    return true;
}

void PublicSuffix::Parse(const QByteArray& list)
{
    const std::string_view text(list.constData(), static_cast<size_t>(list.size()));
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        // Moved on before any "continue" below, so a skipped line cannot be read again; after a
        // last line without a line break it lies past the end and stops the loop.
        start = end + 1;
        // A rule ends at the first white space.
        const size_t space = line.find_first_of(" \t\r");
        if (space != std::string_view::npos)
            line = line.substr(0, space);
        if (line.empty() || line.substr(0, 2) == "//")
            continue;
        std::string_view prefix;
        if (line.front() == '!' || line.substr(0, 2) == "*.") {
            prefix = line.substr(0, line.front() == '!' ? 1 : 2);
            line.remove_prefix(prefix.size());
        }
        // The list writes international names in Unicode; hosts reach us in
        // their ASCII form.
        QByteArray ascii;
        if (std::any_of(line.begin(), line.end(), [](char c) { return (c & 0x80) != 0; })) {
            ascii =
                QUrl::toAce(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
            if (ascii.isEmpty())
                continue;
            // The view now points into `ascii`, which is declared outside this block so that it
            // lives until the line is hashed.
            line = std::string_view(ascii.constData(), static_cast<size_t>(ascii.size()));
        }
        if (prefix == "!")
            m_exceptions.insert(HashText(line));
        else if (prefix == "*.")
            m_wildcards.insert(HashText(line));
        else
            m_rules.insert(HashText(line));
    }
}

size_t PublicSuffix::SuffixLength(std::string_view host) const
{
    // Walks the host's suffixes from the longest; the first that a rule
    // names is the longest match.
    size_t pos = 0;
    while (pos < host.size()) {
        const std::string_view suffix = host.substr(pos);
        const quint64 hash = HashText(suffix);
        if (m_exceptions.count(hash)) {
            // "!www.ck": the suffix is what follows its first label.
            const size_t dot = suffix.find('.');
            return dot == std::string_view::npos ? 0 : suffix.size() - dot - 1;
        }
        if (m_rules.count(hash))
            return suffix.size();
        const size_t dot = suffix.find('.');
        if (dot == std::string_view::npos)
            break;
        // A wildcard stands for exactly one label, so the part after the first dot is looked up:
        // with "*.ck", "shop.ck" is a suffix as a whole and gives 7.
        if (m_wildcards.count(HashText(suffix.substr(dot + 1))))
            return suffix.size();
        pos += dot + 1;
    }
    // The default rule "*": the last label.
    const size_t last = host.rfind('.');
    return last == std::string_view::npos ? host.size() : host.size() - last - 1;
}

std::string_view PublicSuffix::RegistrableDomain(std::string_view host) const
{
    if (host.empty() || IsAddress(host))
        return host;
    size_t suffix = 0;
    // Without plain rules the last label serves as the suffix, which leaves the last two labels as
    // the domain.
    if (isEmpty()) {
        const size_t last = host.rfind('.');
        suffix = last == std::string_view::npos ? host.size() : host.size() - last - 1;
    } else {
        suffix = SuffixLength(host);
    }
    if (suffix >= host.size())
        return host;
    // One label more than the suffix.
    const size_t before = host.size() - suffix - 1; // index of the dot
    const size_t dot = before == 0 ? std::string_view::npos : host.rfind('.', before - 1);
    return dot == std::string_view::npos ? host : host.substr(dot + 1);
}
