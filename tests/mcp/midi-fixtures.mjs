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
