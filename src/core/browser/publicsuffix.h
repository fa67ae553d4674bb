#pragma once

#include <QByteArray>
#include <QString>
#include <string_view>
#include <unordered_set>

// The registrable domain of a host (its public suffix and one label more),
// by the rules of the Public Suffix List, so that a request can be told
// first or third party to its page.
class PublicSuffix
{
public:
    // Debian's copy of the list (package publicsuffix).
    static QString SystemListPath();

    PublicSuffix() = default;
    // The list's text; lines it cannot read are left out.
    explicit PublicSuffix(const QByteArray& list);
    // False when the file cannot be read.
    bool Load(const QString& path);
    bool isEmpty() const { return m_rules.empty(); }

    // `host` in lower case, without a trailing dot. A host that is a public
    // suffix itself, an address or a single label is its own domain; with no
    // list loaded, the last two labels are.
    std::string_view RegistrableDomain(std::string_view host) const;
    // The length of the public suffix that ends `host` (0: none is known).
    size_t SuffixLength(std::string_view host) const;

private:
    void Parse(const QByteArray& list);

    // Hashes of the rules: plain, wildcard ("*.ck" as "ck") and exception
    // ("!www.ck" as "www.ck").
    std::unordered_set<quint64> m_rules;
    std::unordered_set<quint64> m_wildcards;
    std::unordered_set<quint64> m_exceptions;
};

// 64-bit FNV-1a, the hash the content filter keys domains and tokens by.
inline quint64 HashText(std::string_view text)
{
    quint64 hash = 14695981039346656037ULL;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ULL;
    }
    return hash;
}
