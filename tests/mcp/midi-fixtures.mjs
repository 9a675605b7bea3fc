// Small MIDI files the tool-program tests write.
import { writeFileSync } from "node:fs";

// A one-track drum file: kick, snare and hat on channel 10 at 480 ticks per quarter.
export const writeDrumFile = (path) => {
    const events = [
        0x00, 0x99, 36, 100, 0x00, 0x99, 42, 90, 0x3c, 0x89, 36, 0, 0x00, 0x89, 42, 0,
        0x81, 0x34, 0x99, 38, 100, 0x3c, 0x89, 38, 0, 0x00, 0xff, 0x2f, 0x00,
    ];
    const header = [0x4d, 0x54, 0x68, 0x64, 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xe0];
    const track = [0x4d, 0x54, 0x72, 0x6b, 0, 0, 0, events.length, ...events];
    writeFileSync(path, Buffer.from([...header, ...track]));
};

// A variable-length quantity of a MIDI file.
const varLength = (value) => {
    const bytes = [value & 0x7f];
    for (value >>= 7; value > 0; value >>= 7)
        bytes.unshift((value & 0x7f) | 0x80);
    return bytes;
};

// A one-track file at 480 ticks per quarter and 96 bpm in 4/4: eight bars of one
// four-note figure on channel 2, which the hook finder finds.
export const writeHookFile = (path) => {
    const timed = [];
    for (let bar = 0; bar < 8; ++bar)
        for (const [pitch, at] of [[60, 0], [64, 240], [67, 480], [72, 960]]) {
            timed.push([bar * 1920 + at, [0x91, pitch, 90]]);
            timed.push([bar * 1920 + at + 200, [0x81, pitch, 0]]);
        }
    timed.sort((a, b) => a[0] - b[0] || (a[1][0] === 0x81 ? -1 : 1));
    const events = [0x00, 0xff, 0x51, 0x03, 0x09, 0x89, 0x68, 0x00, 0xff, 0x58, 0x04, 4, 2, 24, 8];
    let now = 0;
    for (const [tick, bytes] of timed) {
        events.push(...varLength(tick - now), ...bytes);
        now = tick;
    }
    events.push(0x00, 0xff, 0x2f, 0x00);
    const header = [0x4d, 0x54, 0x68, 0x64, 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xe0];
    const length = [events.length >>> 24, (events.length >>> 16) & 0xff, (events.length >>> 8) & 0xff, events.length & 0xff];
    writeFileSync(path, Buffer.from([...header, 0x4d, 0x54, 0x72, 0x6b, ...length, ...events]));
};
