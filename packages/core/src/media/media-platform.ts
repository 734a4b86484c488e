/** Chat videos go out as they are on the desktop: there is no video transcoder here. */
export async function prepareChatVideo<T>(file: T): Promise<{ outcome: 'unavailable'; file: T }> {
  return { outcome: 'unavailable', file };
}

/** The desktop has no photo library: saving images and videos is unsupported. */
export async function saveImage(): Promise<'unsupported'> {
  return 'unsupported';
}
export const saveImageToAlbum = saveImage;
export const saveVideoToAlbum = saveImage;

type Texts = Readonly<Record<string, unknown>> | null | undefined;

function textFor(value: unknown, locale: string): string | null {
  if (typeof value === 'string' && value.trim()) return value;
  if (typeof value === 'object' && value !== null) {
    const byLocale = (value as Record<string, unknown>)[locale];
    if (typeof byLocale === 'string' && byLocale.trim()) return byLocale;
  }
  return null;
}

/**
 * The note shown when animated images over the budget went out as still images: the launch setting's text (one
 * or several, plain or by locale) with `{count}` filled in, else the catalogue's.
 */
export function animatedOverLimitText(
  settings: Texts,
  count: number,
  locale: string,
  translate: (key: string, values: Record<string, unknown>) => string,
): string {
  const raw = settings?.animatedImageUploadConfig;
  const config = typeof raw === 'object' && raw !== null ? (raw as Record<string, unknown>) : {};
  const custom = textFor(count > 1 ? config.overLimitToastMultiple : config.overLimitToast, locale);
  if (custom) return custom.replace(/\{count\}/g, String(count));
  return count > 1
    ? translate('media.animatedOverLimitMultiple', { count })
    : translate('media.animatedOverLimit', { count });
}
