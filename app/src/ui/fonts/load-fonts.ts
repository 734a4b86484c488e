import silkscreenRegular from '@fontsource/silkscreen/files/silkscreen-latin-400-normal.woff2?url';
import silkscreenBold from '@fontsource/silkscreen/files/silkscreen-latin-700-normal.woff2?url';
import dmMonoRegular from '@fontsource/dm-mono/files/dm-mono-latin-400-normal.woff2?url';
import dmMonoMedium from '@fontsource/dm-mono/files/dm-mono-latin-500-normal.woff2?url';

// Each face is registered under its own family name, as the screens ask for them by name.
const FACES: ReadonlyArray<readonly [family: string, url: string]> = [
  ['Silkscreen', silkscreenRegular],
  ['Silkscreen-Bold', silkscreenBold],
  ['DMMono-Regular', dmMonoRegular],
  ['DMMono-Medium', dmMonoMedium],
];

let loading: Promise<boolean> | null = null;
let loaded = false;

/** True once the faces are in; a page that started their load early draws its first screen with them. */
export const appFontsLoaded = (): boolean => loaded;

/** Loads the four embedded faces once; resolves false when the page cannot load fonts. */
export function loadAppFonts(): Promise<boolean> {
  loading ??= (async () => {
    if (typeof FontFace === 'undefined' || typeof document === 'undefined' || !document.fonts) {
      loaded = true;
      return true;
    }
    const faces = FACES.map(([family, url]) => new FontFace(family, `url(${url}) format('woff2')`));
    await Promise.all(faces.map((face) => face.load()));
    faces.forEach((face) => document.fonts.add(face));
    loaded = true;
    return true;
  })().catch(() => false);
  return loading;
}
