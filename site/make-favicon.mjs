// Draws the site's icon, a route from a green start to a red end on the
// site's blue, and writes it as site/htdocs/favicon.svg and, for browsers
// and tools that ask for /favicon.ico only, as favicon.ico at 16 and 32
// pixels. Run again after changing the drawing:
//
//   node site/make-favicon.mjs
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const htdocs = path.join(path.dirname(fileURLToPath(import.meta.url)), 'htdocs');

// The drawing, on a 32 by 32 grid, painted in this order.
const blue = '#0b5cad';
const white = '#ffffff';
const tile = { size: 32, corner: 7, fill: blue };
const route = { from: [9, 23], control1: [9, 14], control2: [23, 18], to: [23, 9], width: 3, stroke: white };
const ends = [
  { centre: [9, 23], radius: 4.5, fill: '#1a7f37', ring: 2, stroke: white },
  { centre: [23, 9], radius: 4.5, fill: '#b3261e', ring: 2, stroke: white },
];

export function faviconSvg() {
  const [x0, y0] = route.from;
  const [x1, y1] = route.control1;
  const [x2, y2] = route.control2;
  const [x3, y3] = route.to;
  const circles = ends.map((e) => `  <circle cx="${e.centre[0]}" cy="${e.centre[1]}" r="${e.radius}" fill="${e.fill}"`
    + ` stroke="${e.stroke}" stroke-width="${e.ring}"/>`);
  return [
    `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 ${tile.size} ${tile.size}">`,
    `  <rect width="${tile.size}" height="${tile.size}" rx="${tile.corner}" fill="${tile.fill}"/>`,
    `  <path d="M${x0} ${y0} C${x1} ${y1} ${x2} ${y2} ${x3} ${y3}" fill="none" stroke="${route.stroke}"`
      + ` stroke-width="${route.width}" stroke-linecap="round"/>`,
    ...circles,
    '</svg>',
    '',
  ].join('\n');
}

function rgb(hex) {
  return [1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16));
}

function insideTile(x, y) {
  const { size, corner } = tile;
  if (x < 0 || y < 0 || x > size || y > size) return false;
  const cx = Math.min(Math.max(x, corner), size - corner);
  const cy = Math.min(Math.max(y, corner), size - corner);
  return (x - cx) ** 2 + (y - cy) ** 2 <= corner ** 2;
}

// The route's curve as a polyline fine enough for a 32-pixel icon.
const routePoints = Array.from({ length: 65 }, (_, i) => {
  const t = i / 64;
  const u = 1 - t;
  const weights = [u * u * u, 3 * u * u * t, 3 * u * t * t, t * t * t];
  const points = [route.from, route.control1, route.control2, route.to];
  return [0, 1].map((axis) => points.reduce((sum, p, k) => sum + weights[k] * p[axis], 0));
});

function distanceToRoute(x, y) {
  let best = Infinity;
  for (let i = 1; i < routePoints.length; i++) {
    const [ax, ay] = routePoints[i - 1];
    const [bx, by] = routePoints[i];
    const dx = bx - ax;
    const dy = by - ay;
    const t = Math.max(0, Math.min(1, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)));
    best = Math.min(best, Math.hypot(x - ax - t * dx, y - ay - t * dy));
  }
  return best;
}

// The colour at a point of the grid, or null outside the tile.
function colourAt(x, y) {
  if (!insideTile(x, y)) return null;
  let colour = tile.fill;
  if (distanceToRoute(x, y) <= route.width / 2) colour = route.stroke;
  for (const end of ends) {
    const d = Math.hypot(x - end.centre[0], y - end.centre[1]);
    if (d <= end.radius + end.ring / 2) colour = d <= end.radius - end.ring / 2 ? end.fill : end.stroke;
  }
  return colour;
}

// size x size pixels, BGRA rows from the bottom up, 4 by 4 samples a pixel.
function bitmap(size) {
  const samples = 4;
  const scale = tile.size / size;
  const pixels = Buffer.alloc(size * size * 4);
  for (let row = 0; row < size; row++) {
    for (let column = 0; column < size; column++) {
      const sum = [0, 0, 0];
      let covered = 0;
      for (let sy = 0; sy < samples; sy++) {
        for (let sx = 0; sx < samples; sx++) {
          const colour = colourAt((column + (sx + 0.5) / samples) * scale, (row + (sy + 0.5) / samples) * scale);
          if (!colour) continue;
          rgb(colour).forEach((c, i) => { sum[i] += c; });
          covered++;
        }
      }
      const at = ((size - 1 - row) * size + column) * 4;
      if (covered > 0) {
        pixels[at] = Math.round(sum[2] / covered);
        pixels[at + 1] = Math.round(sum[1] / covered);
        pixels[at + 2] = Math.round(sum[0] / covered);
        pixels[at + 3] = Math.round((255 * covered) / (samples * samples));
      }
    }
  }
  return pixels;
}

// An ICO file of 32-bit images, each a BITMAPINFOHEADER, the pixels and an
// all-clear AND mask (the alpha channel says what is transparent).
export function faviconIco(sizes = [16, 32]) {
  const images = sizes.map((size) => {
    const header = Buffer.alloc(40);
    const maskRow = Math.ceil(size / 32) * 4;
    const pixels = bitmap(size);
    const mask = Buffer.alloc(maskRow * size);
    header.writeUInt32LE(40, 0);
    header.writeInt32LE(size, 4);
    header.writeInt32LE(size * 2, 8);  // the pixels and the mask
    header.writeUInt16LE(1, 12);
    header.writeUInt16LE(32, 14);
    header.writeUInt32LE(pixels.length + mask.length, 20);
    return Buffer.concat([header, pixels, mask]);
  });
  const directory = Buffer.alloc(6 + 16 * sizes.length);
  directory.writeUInt16LE(1, 2);
  directory.writeUInt16LE(sizes.length, 4);
  let offset = directory.length;
  sizes.forEach((size, i) => {
    const entry = 6 + 16 * i;
    directory.writeUInt8(size, entry);
    directory.writeUInt8(size, entry + 1);
    directory.writeUInt16LE(1, entry + 4);
    directory.writeUInt16LE(32, entry + 6);
    directory.writeUInt32LE(images[i].length, entry + 8);
    directory.writeUInt32LE(offset, entry + 12);
    offset += images[i].length;
  });
  return Buffer.concat([directory, ...images]);
}

export const faviconFiles = {
  'favicon.svg': () => Buffer.from(faviconSvg()),
  'favicon.ico': () => faviconIco(),
};

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  for (const [name, make] of Object.entries(faviconFiles)) {
    fs.writeFileSync(path.join(htdocs, name), make());
    console.log(`make-favicon: wrote ${path.join('site', 'htdocs', name)}`);
  }
}
