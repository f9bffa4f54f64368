// Serves a folder of static files on this machine, for a person to open the site or for the
// browser tests: node web/serve.mjs [FOLDER] [PORT]   (default build-web/site, 8000; 0 picks one)
// The site needs nothing else: any static web server that sends .wasm as application/wasm will do.
import { createReadStream, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.gif': 'image/gif',
  '.webmanifest': 'application/manifest+json',
};

// Resolves with the server once it listens on 127.0.0.1.
export function serve(folder, port = 0) {
  const root = resolve(folder);
  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    let file = normalize(join(root, path));
    if (file !== root && !file.startsWith(root + sep)) {
      response.writeHead(403).end();
      return;
    }
    try {
      if (statSync(file).isDirectory()) {
        // A folder's page is at its address with the slash, where its own files are found.
        if (!path.endsWith('/')) {
          const url = new URL(request.url, 'http://localhost');
          response.writeHead(301, { Location: encodeURI(path) + '/' + url.search }).end();
          return;
        }
        file = join(file, 'index.html');
      }
      const size = statSync(file).size;
      response.writeHead(200, {
        'Content-Type': TYPES[extname(file)] || 'application/octet-stream',
        'Content-Length': size,
        'Cache-Control': 'no-cache',
      });
      if (request.method === 'HEAD') response.end();
      else createReadStream(file).pipe(response);
    } catch {
      response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
    }
  });
  return new Promise((done, fail) => {
    server.once('error', fail);
    server.listen(port, '127.0.0.1', () => done(server));
  });
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const here = fileURLToPath(new URL('.', import.meta.url));
  const folder = process.argv[2] || join(here, '..', 'build-web', 'site');
  const port = Number(process.argv[3] ?? 8000);
  const server = await serve(folder, port);
  console.log(`Serving ${resolve(folder)} at http://127.0.0.1:${server.address().port}/ (Ctrl+C ends)`);
}
