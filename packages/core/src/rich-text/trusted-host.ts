function hostLabels(host: string): string[] | null {
  const labels = host.toLowerCase().replace(/\.$/, '').split('.');
  return labels.some((label) => label === '') ? null : labels;
}

/**
 * Whether a link goes to one of our own domains (opened without asking the server). The host, lower-cased and
 * without port or trailing dot, must end with every label of a suffix: "lurq.app" trusts "lurq.app" and
 * "www.lurq.app", never "evil-lurq.app".
 */
export function isTrustedHost(url: string, suffixes: readonly string[]): boolean {
  let host: string;
  try {
    host = new URL(url).hostname;
  } catch {
    return false;
  }
  const labels = hostLabels(host);
  if (!labels) return false;
  return suffixes.some((suffix) => {
    const wanted = hostLabels(suffix);
    if (!wanted || wanted.length > labels.length) return false;
    const tail = labels.slice(labels.length - wanted.length);
    return tail.every((label, i) => label === wanted[i]);
  });
}
