/**
 * Puts a text on the clipboard; answers whether it got there. The page's asynchronous clipboard is missing on
 * pages the web view does not count as secure, so the selection copy serves as the fallback.
 */
export async function copyText(text: string): Promise<boolean> {
  try {
    if (navigator.clipboard?.writeText) {
      await navigator.clipboard.writeText(text);
      return true;
    }
  } catch {
    // refused or unavailable: try the selection copy below
  }
  const area = document.createElement('textarea');
  area.value = text;
  area.setAttribute('readonly', '');
  area.style.position = 'fixed';
  area.style.opacity = '0';
  document.body.appendChild(area);
  try {
    area.select();
    return document.execCommand('copy');
  } catch {
    return false;
  } finally {
    area.remove();
  }
}

/**
 * Puts a text that is still being fetched on the clipboard; answers whether it got there (no text, a failed
 * fetch or a refused copy: false). The web view lets a page write the clipboard only during the press that asks
 * for it, and a fetch outlasts that moment, so the write starts at once with the text to come; where the page
 * cannot write a coming text, the text is copied when it arrives.
 */
export async function copyPendingText(text: Promise<string | null>): Promise<boolean> {
  if (typeof ClipboardItem !== 'undefined' && navigator.clipboard?.write) {
    const blob = text.then((value) => {
      if (value === null) throw new Error('Nothing to copy');
      return new Blob([value], { type: 'text/plain' });
    });
    try {
      await navigator.clipboard.write([new ClipboardItem({ 'text/plain': blob })]);
      return true;
    } catch {
      // the write itself may be what was refused: the selection copy still gets a text that arrived
      const value = await text.catch(() => null);
      return value !== null && (await copyText(value));
    }
  }
  const value = await text.catch(() => null);
  return value !== null && (await copyText(value));
}
