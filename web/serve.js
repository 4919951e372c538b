// A static file server for the page on localhost, for trying it and for
// the browser tests.  Usage: node web/serve.js SITE_FOLDER [PORT]
// Prints "serving http://127.0.0.1:PORT/" once listening (PORT 0 picks a
// free one).
'use strict';

const fs = require('fs');
const http = require('http');
const path = require('path');

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm', '.svg': 'image/svg+xml', '.txt': 'text/plain; charset=utf-8',
};

const root = path.resolve(process.argv[2] || '.');
const port = Number.parseInt(process.argv[3] || '8080', 10);
if (!fs.statSync(root, { throwIfNoEntry: false })?.isDirectory()) {
  console.error(`serve-web: '${root}' is not a folder: build the page with scripts/build-web`);
  process.exit(1);
}
if (!(port >= 0 && port <= 65535)) {
  console.error(`serve-web: '${process.argv[3]}' is not a port number (0-65535)`);
  process.exit(2);
}

const server = http.createServer((request, response) => {
  let name;
  try {
    name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
  } catch {
    response.writeHead(400).end();
    return;
  }
  if (name.endsWith('/')) name += 'index.html';
  // Only files inside the site folder are served.
  const file = path.resolve(root, '.' + path.posix.normalize(name));
  if (file !== root && !file.startsWith(root + path.sep)) {
    response.writeHead(403).end();
    return;
  }
  if (name.includes('\0')) {
    response.writeHead(400).end();
    return;
  }
  fs.readFile(file, (error, data) => {
    if (error) {
      response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
      return;
    }
    response.writeHead(200, {
      'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
      'Cache-Control': 'no-cache',
    });
    response.end(data);
  });
});
server.on('error', (error) => {
  console.error(`serve-web: cannot listen on port ${port}: ${error.message}`);
  process.exit(1);
});
server.listen(port, '127.0.0.1', () => {
  console.log(`serving http://127.0.0.1:${server.address().port}/`);
});
