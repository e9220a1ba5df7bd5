// SPDX-License-Identifier: MIT
// The page's own files as the site serves them: comments and the indentation
// that only helps a reader left out. JavaScript goes through Emscripten's own
// minifier (it prints the parsed program again without whitespace); the
// style sheet and the page are plain enough for the few rules below.
//
//   node minify_page.mjs KIND INPUT OUTPUT [ACORN_OPTIMIZER]   (KIND: js, css, html)
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';

const [kind, input, output, optimizer] = process.argv.slice(2);
const text = fs.readFileSync(input, 'utf8');

function css(source) {
  return source
    .replace(/\/\*[\s\S]*?\*\//g, '')
    .replace(/\s+/g, ' ')
    .replace(/\s*([{}:;,>])\s*/g, '$1')
    .replace(/;}/g, '}')
    .trim() + '\n';
}

function html(source) {
  return source
    .replace(/<!--[\s\S]*?-->/g, '')
    .split('\n')
    .map((line) => line.trim())
    .filter((line) => line !== '')
    .join('\n') + '\n';
}

let result;
if (kind === 'css') result = css(text);
else if (kind === 'html') result = html(text);
else if (kind === 'js') result = execFileSync(process.execPath, [optimizer, input, 'minifyWhitespace'], { encoding: 'utf8' });
else throw new Error('unknown kind ' + kind);
// The result must still be whole: a minifier that lost its way writes nothing.
if (result.trim() === '') throw new Error(input + ': nothing left after minifying');
fs.writeFileSync(output, result);
