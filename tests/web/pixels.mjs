// Pixels of a screenshot, as the learner sees them: a PNG (8-bit RGB or RGBA, not
// interlaced, as browsers write them) decoded with node's zlib, and the colours in a box.
import { inflateSync } from 'node:zlib';

export function decodePng(buffer) {
    const png = Buffer.from(buffer);
    let at = 8;
    let width = 0;
    let height = 0;
    let channels = 0;
    const data = [];
    while (at < png.length) {
        const size = png.readUInt32BE(at);
        const type = png.toString('latin1', at + 4, at + 8);
        const body = png.subarray(at + 8, at + 8 + size);
        if (type === 'IHDR') {
            width = body.readUInt32BE(0);
            height = body.readUInt32BE(4);
            const [depth, colour, , , interlace] = body.subarray(8, 13);
            channels = { 2: 3, 6: 4 }[colour];
            if (depth !== 8 || !channels || interlace !== 0) {
                throw new Error(`a PNG of depth ${depth}, colour type ${colour}, interlace ${interlace}`);
            }
        } else if (type === 'IDAT') {
            data.push(body);
        }
        at += 12 + size;
    }
    const raw = inflateSync(Buffer.concat(data));
    const stride = width * channels;
    const pixels = Buffer.alloc(height * stride);
    for (let y = 0; y < height; ++y) {
        const filter = raw[y * (stride + 1)];
        const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
        for (let x = 0; x < stride; ++x) {
            const left = x >= channels ? pixels[y * stride + x - channels] : 0;
            const up = y > 0 ? pixels[(y - 1) * stride + x] : 0;
            const upLeft = y > 0 && x >= channels ? pixels[(y - 1) * stride + x - channels] : 0;
            let value = line[x];
            if (filter === 1) value += left;
            else if (filter === 2) value += up;
            else if (filter === 3) value += (left + up) >> 1;
            else if (filter === 4) {
                const p = left + up - upLeft;
                const [a, b, c] = [Math.abs(p - left), Math.abs(p - up), Math.abs(p - upLeft)];
                value += a <= b && a <= c ? left : b <= c ? up : upLeft;
            }
            pixels[y * stride + x] = value & 255;
        }
    }
    return {
        width,
        height,
        at(x, y) {
            const i = y * stride + x * channels;
            return [pixels[i], pixels[i + 1], pixels[i + 2]];
        },
    };
}

// How many pixels in the box (device pixels, edges rounded inwards) are within `tolerance`
// of the colour [r, g, b] in each channel.
export function countColour(image, box, colour, tolerance = 48) {
    let count = 0;
    for (let y = Math.ceil(box.top); y < Math.floor(box.bottom) && y < image.height; ++y) {
        for (let x = Math.ceil(box.left); x < Math.floor(box.right) && x < image.width; ++x) {
            const pixel = image.at(x, y);
            if (pixel.every((c, i) => Math.abs(c - colour[i]) <= tolerance)) ++count;
        }
    }
    return count;
}
