// The tray preview window's page: draws the rows the main page prepared, reports its size to the shell and turns
// clicks and pointer movements into commands. It is inlined into "/tray-preview.html" at build time, so it
// imports nothing. Every text it shows is set with textContent; nothing from the payload is ever markup.

/** The part of the shell's bridge object the page uses. */
export interface TrayPreviewBridge {
  invoke(cmd: string, args?: Record<string, unknown>): Promise<unknown>;
  listen(event: string, handler: (event: { event: string; payload: unknown }) => void): number;
}

export const DEFAULT_IGNORE_ALL = 'Ignore all';
/** The panel's transparent margin on each side, in CSS pixels. */
export const PANEL_MARGIN = 8;

type Schedule = (callback: () => void) => void;

/** The row badge: the count, or "99+" above 99. */
export function formatUnread(count: number): string {
  return count > 99 ? '99+' : String(count);
}

function record(value: unknown): Record<string, unknown> | null {
  return typeof value === 'object' && value !== null && !Array.isArray(value)
    ? (value as Record<string, unknown>)
    : null;
}

function text(value: unknown): string {
  return typeof value === 'string' ? value : '';
}

function quietly(call: Promise<unknown>): void {
  call.catch(() => undefined);
}

function element(doc: Document, tag: string, className: string, content?: string): HTMLElement {
  const node = doc.createElement(tag);
  node.className = className;
  if (content !== undefined) node.textContent = content;
  return node;
}

function row(doc: Document, item: Record<string, unknown>, picture: string, bridge: TrayPreviewBridge): HTMLElement {
  const node = element(doc, 'div', 'row');
  const image = doc.createElement('img');
  image.className = 'picture';
  image.alt = '';
  image.src = picture;
  const body = element(doc, 'div', 'text');
  body.append(element(doc, 'div', 'title', text(item.title)), element(doc, 'div', 'preview', text(item.preview)));
  node.append(image, body);
  if (typeof item.unreadCount === 'number' && Number.isFinite(item.unreadCount)) {
    node.append(element(doc, 'span', 'badge', formatUnread(item.unreadCount)));
  }
  // The ids go back exactly as they came; the shell checks them.
  const { conversationId, conversationType } = item;
  node.addEventListener('click', () =>
    quietly(bridge.invoke('tray_preview_open', { conversationId, conversationType })),
  );
  return node;
}

/**
 * Draws `payload` into `panel` from scratch and, on the next frame, reports the panel's size plus its margin.
 * Answers whether anything was drawn: a payload without items leaves the panel empty and reports nothing.
 */
export function renderTrayPreview(
  panel: HTMLElement,
  payload: unknown,
  picture: string,
  bridge: TrayPreviewBridge,
  nextFrame: Schedule,
): boolean {
  const doc = panel.ownerDocument;
  panel.replaceChildren();
  const data = record(payload);
  const items = Array.isArray(data?.items) ? data.items : [];
  if (items.length === 0) return false;
  for (const item of items) {
    panel.append(row(doc, record(item) ?? {}, picture, bridge));
  }
  const labels = record(data?.labels);
  const more = text(labels?.more);
  if (typeof data?.overflow === 'number' && data.overflow > 0 && more !== '') {
    panel.append(element(doc, 'div', 'more', more));
  }
  const footer = element(doc, 'div', 'footer', text(labels?.ignoreAll) || DEFAULT_IGNORE_ALL);
  footer.addEventListener('click', () => quietly(bridge.invoke('tray_preview_ignore')));
  panel.append(footer);
  nextFrame(() => {
    const size = panel.getBoundingClientRect();
    quietly(
      bridge.invoke('tray_preview_ready', {
        width: size.width + PANEL_MARGIN * 2,
        height: size.height + PANEL_MARGIN * 2,
      }),
    );
  });
  return true;
}

/** Starts the page: pointer reports, the payload event, and the first payload fetched from the shell. */
export function startTrayPreviewPage(win: Window, bridgeName: string, picture: string): void {
  const bridge = (win as unknown as Record<string, unknown>)[bridgeName] as TrayPreviewBridge | undefined;
  const panel = win.document.getElementById('panel');
  if (!bridge || typeof bridge.invoke !== 'function' || !panel) return;
  // The window stays hidden until the page reports its size, and a hidden page gets no animation frames: a
  // short timer stands in when the frame does not come.
  const nextFrame: Schedule = (callback) => {
    let done = false;
    const once = () => {
      if (done) return;
      done = true;
      callback();
    };
    win.requestAnimationFrame(once);
    win.setTimeout(once, 50);
  };
  const draw = (payload: unknown) => renderTrayPreview(panel, payload, picture, bridge, nextFrame);
  const body = win.document.body;
  body.addEventListener('mouseenter', () => quietly(bridge.invoke('tray_preview_mouse', { inside: true })));
  body.addEventListener('mouseleave', () => quietly(bridge.invoke('tray_preview_mouse', { inside: false })));
  bridge.listen('tray-preview-data', (event) => draw(event.payload));
  bridge.invoke('get_tray_preview').then(draw, () => undefined);
}
