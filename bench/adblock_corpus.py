#!/usr/bin/env python3
"""Writes a corpus of web requests for the content filter: address, page and
type, one a line, tab-separated.

Usage: adblock_corpus.py OUT.tsv [COUNT] LIST...

The requests are made from the filter lists themselves, so that they meet
the rules the lists hold: addresses that block rules and exception rules
name, near misses of them (another host, another path), and ordinary
addresses of a site and of common content hosts. A fixed seed makes the
same lists give the same corpus.
"""
import random
import re
import sys

TYPES = ["script", "image", "stylesheet", "xhr", "subdocument", "ping", "media", "font",
         "websocket", "other", "object"]
# How often a page loads each kind, roughly.
WEIGHTS = [30, 35, 10, 12, 5, 2, 1, 3, 1, 1, 0.5]
OPTION_TYPES = {"script": "script", "image": "image", "stylesheet": "stylesheet", "css": "stylesheet",
                "xmlhttprequest": "xhr", "xhr": "xhr", "subdocument": "subdocument",
                "frame": "subdocument", "ping": "ping", "media": "media", "font": "font",
                "websocket": "websocket", "other": "other", "object": "object"}
EXTENSIONS = {"script": "js", "image": "gif", "stylesheet": "css", "xhr": "json",
              "subdocument": "html", "ping": "", "media": "mp4", "font": "woff2",
              "websocket": "", "other": "bin", "object": "swf"}
WORDS = ["main", "app", "vendor", "bundle", "logo", "photo", "style", "theme", "api", "data",
         "player", "video", "font", "icon", "header", "footer", "article", "news", "img",
         "static", "assets", "content", "media", "v2", "lib", "common", "index", "page"]
SITES = ["news.example.com", "www.shop.example.org", "blog.example.net", "video.example.co.uk",
         "www.example.jp", "forum.example.de", "mail.example.fr", "www.example.com.au",
         "portal.example.io", "www.reader.example"]
CDNS = ["cdn.jsdelivr.net", "fonts.gstatic.com", "ajax.googleapis.com", "cdnjs.cloudflare.com",
        "code.jquery.com", "unpkg.com", "i.ytimg.com", "upload.wikimedia.org",
        "images.example-cdn.net", "static.example-cdn.com"]


def parse(lines):
    blocks, exceptions = [], []
    for line in lines:
        line = line.strip()
        if not line or line[0] in "![" or "##" in line or "#@#" in line or "#?#" in line \
                or "#$#" in line or "#%#" in line:
            continue
        rule = line
        exception = rule.startswith("@@")
        if exception:
            rule = rule[2:]
        pattern, options = rule, ""
        if not (rule.startswith("/") and rule.endswith("/")) and "$" in rule:
            pattern, options = rule.rsplit("$", 1)
        if pattern.startswith("/") and pattern.endswith("/") and len(pattern) > 2:
            continue  # regular expressions give no address to build
        types, domains, party = [], [], None
        skip = False
        for option in options.split(",") if options else []:
            name, _, value = option.partition("=")
            if name in OPTION_TYPES:
                types.append(OPTION_TYPES[name])
            elif name == "domain":
                domains = [d for d in value.split("|") if d and not d.startswith("~")
                           and "*" not in d]
            elif name in ("third-party", "3p"):
                party = "third"
            elif name in ("~third-party", "first-party", "1p"):
                party = "first"
            elif name in ("popup", "document", "csp", "redirect", "rewrite", "method",
                          "generichide", "elemhide", "badfilter"):
                skip = True
        if skip or not pattern.strip("*|^"):
            continue
        (exceptions if exception else blocks).append((pattern, types, domains, party))
    return blocks, exceptions


def token(rng):
    return rng.choice(WORDS) + str(rng.randrange(100))


def url_of(rng, pattern, kind):
    """An address the pattern matches, or None."""
    host_anchor = pattern.startswith("||")
    start_anchor = not host_anchor and pattern.startswith("|")
    text = pattern.lstrip("|").rstrip("|")
    out = []
    for c in text:
        if c == "*":
            out.append(token(rng))
        elif c == "^":
            out.append(rng.choice(["/", "/", "?", ":"]) if out else "/")
        else:
            out.append(c)
    text = "".join(out)
    if host_anchor:
        host, sep, rest = re.match(r"([^/?:]*)([/?:]?)(.*)", text).groups()
        if not host or "." not in host:
            return None
        if rng.random() < 0.3:
            host = rng.choice(["cdn", "www", "static", "a1"]) + "." + host
        if sep == ":":
            sep, rest = "/", rest
        path = sep + rest if sep else "/" + token(rng) + "." + (EXTENSIONS[kind] or "gif")
        return "https://" + host + (path if path.startswith(("/", "?")) else "/" + path)
    if start_anchor:
        return text if "://" in text else None
    # Anywhere in the address: under a host of a site or a content host.
    host = rng.choice(SITES + CDNS)
    if text.startswith(("/", "?", "&", ".", "-", "_", "=")):
        lead = "/" + token(rng) if text[0] in "?&.-_=" else ""
    else:
        lead = "/" + token(rng) + "/"
    tail = "" if rng.random() < 0.5 else "?v=" + str(rng.randrange(1000))
    if "://" in text:
        return None
    return "https://" + host + lead + text + tail


def page_for(rng, url, domains, party):
    host = re.match(r"\w+://([^/?:]*)", url).group(1)
    if domains:
        return "https://" + rng.choice(["", "www."]) + rng.choice(domains) + "/"
    if party == "first" or (party is None and rng.random() < 0.2):
        return "https://" + host + "/"
    return "https://" + rng.choice(SITES) + "/" + rng.choice(["", "article/" + token(rng)])


def near_miss(rng, url):
    m = re.match(r"(\w+://)([^/?:]*)(.*)", url)
    scheme, host, rest = m.groups()
    choice = rng.randrange(3)
    if choice == 0:
        host = "x" + host
    elif choice == 1:
        rest = "/" + token(rng) + rest.replace("/", "-", 1)
    else:
        host = host + ".example"
    return scheme + host + rest


def main():
    out_path = sys.argv[1]
    args = sys.argv[2:]
    count = 12000
    if args and args[0].isdigit():
        count = int(args.pop(0))
    lines = []
    for path in args:
        with open(path, encoding="utf-8", errors="replace") as f:
            lines.extend(f.read().splitlines())
    blocks, exceptions = parse(lines)
    rng = random.Random(20270104)
    rows = []
    while len(rows) < count:
        kind = rng.choices(TYPES, WEIGHTS)[0]
        draw = rng.random()
        page = None
        if draw < 0.55:
            pattern, types, domains, party = rng.choice(exceptions if draw < 0.1 else blocks)
            if types:
                kind = rng.choice(types)
            url = url_of(rng, pattern, kind)
            if not url:
                continue
            if draw > 0.45:
                url = near_miss(rng, url)
            page = page_for(rng, url, domains, party)
        elif draw < 0.8:
            site = rng.choice(SITES)
            url = "https://" + site + "/" + token(rng) + "/" + token(rng) + "." + \
                (EXTENSIONS[kind] or "php")
            page = "https://" + site + "/"
        else:
            ext = EXTENSIONS[kind] or "js"
            url = "https://" + rng.choice(CDNS) + "/" + token(rng) + "/" + token(rng) + "." + ext
            page = "https://" + rng.choice(SITES) + "/"
        if kind == "websocket":
            url = "wss" + url[len("https"):]
        if "\t" in url or "\n" in url or " " in url:
            continue
        rows.append((url, page, kind))
    with open(out_path, "w", encoding="utf-8") as f:
        for row in rows:
            f.write("\t".join(row) + "\n")


if __name__ == "__main__":
    main()
