import type { Meme, MemeGroup } from '@lurq/schemas';
import { getAppBuildConfig } from '../env/app-config.ts';

export const BUILTIN_MEME_GROUP_NAME = 'default-3';

/** The built-in group's stickers: id and file name. */
export const BUILTIN_MEMES: readonly { id: number; filename: string }[] = [
  { id: 71, filename: '01_glowing-with-happiness.png' },
  { id: 72, filename: '02_im-outta-here.png' },
  { id: 73, filename: '03_clown-moment.png' },
  { id: 74, filename: '04_sending-you-a-kiss.png' },
  { id: 75, filename: '05_just-a-little-poke.png' },
  { id: 76, filename: '06_poor-little-me.png' },
  { id: 77, filename: '07_roger-that.png' },
  { id: 78, filename: '08_yay.png' },
  { id: 79, filename: '09_umm.png' },
  { id: 80, filename: '10_hmm-let-me-think.png' },
  { id: 81, filename: '11_wow.png' },
  { id: 82, filename: '12_lazing-around-on-my-phone.png' },
  { id: 83, filename: '13_oops-my-brain-just-crashed.png' },
  { id: 84, filename: '14_serious-mode.png' },
  { id: 85, filename: '15_milk-tea-keeps-me-alive.png' },
  { id: 86, filename: '16_high-five.png' },
];

/** The "/lurq/meme" path on the content host. */
export const memeBaseUrl = (): string => `${getAppBuildConfig().contentHostOrigin.replace(/\/+$/, '')}/lurq/meme`;

const builtinGroupIconUrl = () => `${memeBaseUrl()}/groups/${BUILTIN_MEME_GROUP_NAME}.png`;
const builtinMemeUrl = (filename: string) => `${memeBaseUrl()}/${BUILTIN_MEME_GROUP_NAME}/${filename}`;

/** The catalogue built into the program: what the stickers page shows before (or without) the server's. */
export function presetMemeCatalog(): MemeGroup[] {
  return [
    {
      id: 3,
      name: BUILTIN_MEME_GROUP_NAME,
      iconUrl: builtinGroupIconUrl(),
      memes: BUILTIN_MEMES.map((m): Meme => ({
        id: m.id,
        filename: m.filename,
        url: builtinMemeUrl(m.filename),
        mediaKind: 'STATIC_IMAGE',
        mediaType: 'image/webp',
      })),
    },
  ];
}

const builtinFiles = new Set(BUILTIN_MEMES.map((m) => m.filename));

/** The built-in file name a URL of the built-in catalogue stands for (query ignored); null for any other URL. */
export function builtinMemeFile(url: string | null | undefined): string | null {
  if (!url) return null;
  const prefix = `${memeBaseUrl()}/${BUILTIN_MEME_GROUP_NAME}/`;
  const bare = url.split(/[?#]/)[0] ?? '';
  if (!bare.startsWith(prefix)) return null;
  const file = bare.slice(prefix.length);
  return builtinFiles.has(file) ? file : null;
}

/** Whether a URL is the built-in group's icon. */
export const isBuiltinGroupIcon = (url: string | null | undefined): boolean =>
  !!url && url.split(/[?#]/)[0] === builtinGroupIconUrl();
