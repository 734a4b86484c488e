import type { SpriteArt } from './pixel-sprite';

const INK = '#2E2A45';

export const OCTOPUS: SpriteArt = {
  palette: { o: '#9B8CF2', d: '#6D62CC', w: '#FFFFFF', k: INK, p: '#F7A8C8' },
  rows: [
    '....oooooo....',
    '..oooooooooo..',
    '.oooooooooooo.',
    '.oowwoooowwoo.',
    'ooowkoooowkooo',
    'oooooooooooooo',
    'oopoooooooopoo',
    'ooooookkoooooo',
    '.oooooooooooo.',
    '.odooddoodoodo',
    '.o.oo.oo.oo.o.',
    'd..d..d...d..d',
  ],
};

export const CLOUD: SpriteArt = {
  palette: { c: '#FFFFFF', s: '#DCD8F0' },
  rows: ['....cccc.....', '..cccccccc...', '.cccccccccccc', 'cccccccccccccc', '.ssssssssssss.'],
};

export const STAR: SpriteArt = {
  palette: { y: '#F5C84B' },
  rows: ['..y..', '.yyy.', 'yyyyy', '.yyy.', '..y..'],
};

export const SHELL: SpriteArt = {
  palette: { h: '#F2B880', l: '#D98C4F' },
  rows: ['..hhhh..', '.hlhhlh.', 'hhlhhlhh', 'hhlhhlhh', '.hhhhhh.', '..llll..'],
};

export const ISLAND: SpriteArt = {
  palette: { g: '#6CC487', s: '#F3DDA2', b: '#8B5E3C', w: '#7FC8E8' },
  rows: [
    '.......gggg.......',
    '.....gggggggg.....',
    '.......gbbg.......',
    '........bb........',
    '.....ssssssss.....',
    '..ssssssssssssss..',
    'wwwwwwwwwwwwwwwwww',
  ],
};

/** Placement on the design scene (920 units wide): an anchor and offsets in design units. */
export interface SpritePlacement {
  art: SpriteArt;
  anchor: 'left' | 'right' | 'top-center';
  x: number;
  y: number;
  unit: number;
}

export const SCENE_WIDTH = 920;

export const PLACEMENTS: readonly SpritePlacement[] = [
  { art: CLOUD, anchor: 'left', x: 40, y: 60, unit: 5 },
  { art: CLOUD, anchor: 'right', x: 60, y: 110, unit: 4 },
  { art: STAR, anchor: 'left', x: 180, y: 30, unit: 4 },
  { art: STAR, anchor: 'right', x: 200, y: 40, unit: 3 },
  { art: STAR, anchor: 'top-center', x: 150, y: 20, unit: 3 },
  { art: ISLAND, anchor: 'left', x: 30, y: 250, unit: 6 },
  { art: SHELL, anchor: 'right', x: 90, y: 300, unit: 5 },
];
