// Unpacks a zlib stream (the deflate format inside a two-byte header), for a browser
// without DecompressionStream (Safari before 16.4, Firefox before 113): the compiled drill
// the page carries, so its checksum is left unchecked. After Mark Adler's puff: canonical
// Huffman codes decoded a bit at a time, which for the drill's 78 KiB takes a few ms.
const kLengthBase = [3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31, 35, 43, 51, 59, 67, 83, 99, 115,
    131, 163, 195, 227, 258];
const kLengthExtra = [0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0];
const kDistanceBase = [1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129, 193, 257, 385, 513, 769, 1025, 1537,
    2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577];
const kDistanceExtra = [0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13];
// The order in which a dynamic block gives the lengths of its code-length code.
const kLengthOrder = [16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15];

// A canonical Huffman code from each symbol's code length (0: unused): how many codes
// there are of each length, and the symbols in the order of their codes.
function huffman(lengths) {
    const counts = new Uint16Array(16);
    for (const bitLength of lengths) ++counts[bitLength];
    counts[0] = 0;
    const next = new Uint16Array(16);
    for (let bits = 1; bits < 16; ++bits) next[bits] = next[bits - 1] + counts[bits - 1];
    const symbols = new Uint16Array(lengths.length);
    lengths.forEach((bitLength, symbol) => {
        if (bitLength) symbols[next[bitLength]++] = symbol;
    });
    return {counts, symbols};
}

const fixedCodes = () => [
    huffman(Array.from({length: 288}, (_, s) => (s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8))),
    huffman(new Array(30).fill(5)),
];

/**
 * @param {Uint8Array} data
 * @returns {Uint8Array<ArrayBuffer>}
 */
export function inflate(data) {
    let at = 2; // past the zlib header
    let held = 0; // bits read ahead, the next one lowest
    let heldCount = 0;
    let out = new Uint8Array(data.length * 3);
    let size = 0;

    const room = (n) => {
        if (size + n <= out.length) return;
        const larger = new Uint8Array(Math.max(2 * out.length, size + n));
        larger.set(out.subarray(0, size));
        out = larger;
    };
    const bits = (n) => {
        while (heldCount < n) {
            if (at >= data.length) throw new Error('inflate: the data ends early');
            held |= data[at++] << heldCount;
            heldCount += 8;
        }
        const value = held & ((1 << n) - 1);
        held >>>= n;
        heldCount -= n;
        return value;
    };
    const decode = ({counts, symbols}) => {
        for (let bitLength = 1, code = 0, first = 0, index = 0; bitLength < 16; ++bitLength) {
            code |= bits(1);
            if (code - first < counts[bitLength]) return symbols[index + code - first];
            index += counts[bitLength];
            first = (first + counts[bitLength]) << 1;
            code <<= 1;
        }
        throw new Error('inflate: no such code');
    };
    const dynamicCodes = () => {
        const literals = bits(5) + 257;
        const distances = bits(5) + 1;
        const lengthCodes = bits(4) + 4;
        const ofLengths = new Array(19).fill(0);
        for (let i = 0; i < lengthCodes; ++i) ofLengths[kLengthOrder[i]] = bits(3);
        const lengthCode = huffman(ofLengths);
        const lengths = [];
        while (lengths.length < literals + distances) {
            const symbol = decode(lengthCode);
            if (symbol < 16) lengths.push(symbol);
            else if (symbol === 16) lengths.push(...new Array(3 + bits(2)).fill(lengths[lengths.length - 1]));
            else lengths.push(...new Array(symbol === 17 ? 3 + bits(3) : 11 + bits(7)).fill(0));
        }
        return [huffman(lengths.slice(0, literals)), huffman(lengths.slice(literals, literals + distances))];
    };

    for (let last = 0; !last;) {
        last = bits(1);
        const type = bits(2);
        if (type === 0) {
            held = heldCount = 0; // a stored block starts at a byte
            const stored = data[at] | (data[at + 1] << 8);
            at += 4;
            room(stored);
            out.set(data.subarray(at, at + stored), size);
            size += stored;
            at += stored;
            continue;
        }
        if (type === 3) throw new Error('inflate: no such block');
        const [literal, distance] = type === 1 ? fixedCodes() : dynamicCodes();
        for (let symbol = decode(literal); symbol !== 256; symbol = decode(literal)) {
            if (symbol < 256) {
                room(1);
                out[size++] = symbol;
                continue;
            }
            const count = kLengthBase[symbol - 257] + bits(kLengthExtra[symbol - 257]);
            const code = decode(distance);
            const back = kDistanceBase[code] + bits(kDistanceExtra[code]);
            if (back > size) throw new Error('inflate: too far back');
            room(count);
            for (let i = 0; i < count; ++i, ++size) out[size] = out[size - back];
        }
    }
    return out.slice(0, size);
}
