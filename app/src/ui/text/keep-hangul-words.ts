/** Word joining for Korean line breaks is an Android fix; other platforms break Hangul words correctly. */
export function keepHangulWords(text: string, platform: string = 'web'): string {
  if (platform !== 'android') return text;
  return text.replace(/([\uAC00-\uD7A3])(?=[\uAC00-\uD7A3])/g, '$1\u2060');
}
