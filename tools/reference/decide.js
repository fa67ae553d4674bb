// Decides a corpus of requests with the reference engine (@ghostery/adblocker)
// over the same filter lists the program reads.
// Usage: node decide.js <corpus.tsv> <list>...
// The corpus has one request a line: address, page, type (the program's
// names). Prints, for each line in order, "1" or "0" (blocked or not), a tab
// and the rule that decided (empty when none).
'use strict';
const fs = require('fs');
const { FiltersEngine, Request } = require('@ghostery/adblocker');

const kTypes = {
    script: 'script', image: 'image', stylesheet: 'stylesheet', object: 'object',
    xhr: 'xmlhttprequest', subdocument: 'sub_frame', ping: 'ping', media: 'media',
    font: 'font', websocket: 'websocket', other: 'other',
};

const [corpusPath, ...lists] = process.argv.slice(2);
const text = lists.map((path) => fs.readFileSync(path, 'utf8')).join('\n');
const engine = FiltersEngine.parse(text, {
    debug: true,
    loadCosmeticFilters: false,
    enableHtmlFiltering: false,
    loadCSPFilters: false,
});
const out = [];
for (const line of fs.readFileSync(corpusPath, 'utf8').split('\n')) {
    if (!line)
        continue;
    const [url, page, type] = line.split('\t');
    const request = Request.fromRawDetails({ url, sourceUrl: page, type: kTypes[type] || 'other' });
    const result = engine.match(request);
    const blocked = result.match && !result.exception;
    const rule = blocked ? result.filter : result.exception;
    out.push((blocked ? '1' : '0') + '\t' + (rule ? (rule.rawLine || rule.toString()) : ''));
}
process.stdout.write(out.join('\n') + '\n');
