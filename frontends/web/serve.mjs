// A static server for the built site on 127.0.0.1 only (the browser tests use it,
// and scripts/web.sh where fuwarika-server is not built). Files outside the site
// folder are never served. It answers as fuwarika-server does: the policy
// headers of headers.json (the one copy both read: a JSON object of header names
// and values), for a file X the side file X.br or X.gz that the request's
// Accept-Encoding takes (made at build), with Vary, and ETags with 304s.
//   node serve.mjs SITE_DIR [PORT]   (port 0 or none: any free port)
import http from "node:http";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

const policy = JSON.parse(fs.readFileSync(new URL("headers.json", import.meta.url), "utf8"));
const always = { ...policy, "X-Content-Type-Options": "nosniff", "Cache-Control": "no-cache" };
const types = {
  ".html": "text/html; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".webmanifest": "application/manifest+json",
  ".json": "application/json",
  ".png": "image/png",
  ".txt": "text/plain; charset=utf-8",
};
const encodings = [{ name: "br", suffix: ".br" }, { name: "gzip", suffix: ".gz" }];

// The encodings a request accepts (a q of 0 refuses one).
function accepted(header) {
  const names = new Set();
  for (const part of (header || "").split(",")) {
    const [name, ...params] = part.trim().toLowerCase().split(";");
    const q = params.map((p) => p.trim()).find((p) => p.startsWith("q="));
    if (name && !(q && Number(q.slice(2)) === 0)) names.add(name);
  }
  return names;
}

function isFile(p) {
  try {
    return fs.statSync(p).isFile();
  } catch {
    return false;
  }
}

// `onRequest`, when given, hears every answer: { path, status, encoding, bytes }.
export function serve(root, port = 0, { onRequest } = {}) {
  const base = fs.realpathSync(root);
  const server = http.createServer((req, res) => {
    const answer = (status, headers, file, name, encoding = null) => {
      const bytes = file ? fs.statSync(file).size : 0;
      res.writeHead(status, { ...always, ...headers, ...(file ? { "Content-Length": bytes } : {}) });
      onRequest?.({ path: name, status, encoding, bytes: status === 200 ? bytes : 0 });
      if (req.method === "HEAD" || status !== 200) res.end(status === 404 ? "not found" : undefined);
      else fs.createReadStream(file).pipe(res);
    };
    let name;
    try {
      name = decodeURIComponent(new URL(req.url, "http://127.0.0.1").pathname);
    } catch {
      answer(400, {}, null, req.url);
      return;
    }
    if (name.endsWith("/")) name += "index.html";
    let real;
    try {
      real = fs.realpathSync(path.resolve(base, "." + name));
    } catch {
      answer(404, {}, null, name);
      return;
    }
    if (!real.startsWith(base + path.sep) || !isFile(real)) {
      answer(404, {}, null, name);
      return;
    }
    const headers = { "Content-Type": types[path.extname(real)] || "application/octet-stream" };
    const sides = encodings.filter((e) => isFile(real + e.suffix));
    if (sides.length) headers.Vary = "Accept-Encoding";
    const wanted = accepted(req.headers["accept-encoding"]);
    const side = sides.find((e) => wanted.has(e.name));
    const file = side ? real + side.suffix : real;
    if (side) headers["Content-Encoding"] = side.name;
    const stat = fs.statSync(file);
    headers.ETag = `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}${side ? "-" + side.name : ""}"`;
    const match = (req.headers["if-none-match"] || "").split(",").map((t) => t.trim());
    if (match.includes(headers.ETag)) answer(304, headers, null, name, side?.name);
    else answer(200, headers, file, name, side?.name);
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, "127.0.0.1", () => resolve(server));
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [root, port] = process.argv.slice(2);
  if (!root) {
    console.error("usage: node serve.mjs SITE_DIR [PORT]");
    process.exit(2);
  }
  try {
    const server = await serve(root, Number(port || 0));
    console.log(`fuwarika: serving ${root} at http://127.0.0.1:${server.address().port}/`);
  } catch (e) {
    if (e.code === "EADDRINUSE") {
      console.error(`fuwarika: port ${port} on 127.0.0.1 is in use; choose another with FUWARIKA_WEB_PORT, ` +
                    `e.g. FUWARIKA_WEB_PORT=8081 ./scripts/web.sh (the saves belong to the address: keep to one)`);
    } else {
      console.error(`fuwarika: cannot serve on 127.0.0.1:${port}: ${e.message}`);
    }
    process.exit(1);
  }
}
