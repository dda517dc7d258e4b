// The lecture tools' texts that the web page shares with the desktop window are the window's
// own, word for word: each is a source text of the desktop's translation file, so that one
// translation serves both and a changed window text cannot leave a stale copy on the page. (The
// page's own texts are lupdate's to check: the translations_complete test reads them.)
// Usage: node texts_test.js TOOLS_JS TS_FILE
'use strict';
const assert = require('node:assert/strict');
const fs = require('node:fs');
const vm = require('node:vm');

const [toolsFile, tsFile] = process.argv.slice(2);

// The object literal assigned to `const name = {...};` in the script, evaluated on its own.
function ObjectLiteral(script, name) {
  const start = script.indexOf(`const ${name} = {`);
  assert.ok(start >= 0, `${name} not found in ${toolsFile}`);
  const open = script.indexOf('{', start);
  const close = script.indexOf('\n  };', open);
  return vm.runInNewContext(`(${script.slice(open, close + 4)})`,
                            { QT_TRANSLATE_NOOP: (context, text) => text });
}

function Unescaped(xml) {
  return xml.replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&quot;/g, '"')
    .replace(/&apos;/g, "'").replace(/&amp;/g, '&');
}

const script = fs.readFileSync(toolsFile, 'utf8');
const sources = new Set(Array.from(fs.readFileSync(tsFile, 'utf8').matchAll(/<source>([^]*?)<\/source>/g),
                                   (m) => Unescaped(m[1])));
const windowTexts = ObjectLiteral(script, 'kWindowTexts');
assert.ok(Object.keys(windowTexts).length >= 5, JSON.stringify(windowTexts));
const missing = Object.entries(windowTexts).filter(([, text]) => !sources.has(text));
assert.deepEqual(missing, [], 'texts of the page that the window does not have');
// The page's own texts are none of the window's under another name.
const webTexts = ObjectLiteral(script, 'kWebTexts');
for (const [key, text] of Object.entries(webTexts)) {
  assert.ok(!Object.values(windowTexts).includes(text), `${key} repeats a window text`);
}
console.log(`ok   ${Object.keys(windowTexts).length} window texts of the page are the window's own`);
