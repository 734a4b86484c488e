import { color } from '../tokens/color';

/** Cache key of a photo: its URL without the query, which only carries signatures. */
export function photoCacheKey(url: string): string {
  const cut = url.indexOf('?');
  return cut < 0 ? url : url.slice(0, cut);
}

/** A round photo with a sticker-like border (2, or 2.5 from 40 pixels up). */
export function PhotoAvatar({ uri, size = 40, onDark }: { uri: string; size?: number; onDark?: boolean }) {
  const border = size >= 40 ? 2.5 : 2;
  return (
    <img
      src={uri}
      alt=""
      data-cache-key={photoCacheKey(uri)}
      style={{
        width: size,
        height: size,
        borderRadius: '50%',
        objectFit: 'cover',
        border: `${border}px solid ${onDark ? color.bgSurface : '#FFFFFF'}`,
      }}
    />
  );
}
