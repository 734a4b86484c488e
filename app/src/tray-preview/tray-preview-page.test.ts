import { BRIDGE_GLOBAL } from '@lurq/core';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { renderTrayPreview, startTrayPreviewPage, type TrayPreviewBridge } from './tray-preview-page';
import { BRIDGE_GLOBAL_NAME, buildTrayPreviewPage, composeTrayPreviewPage } from './tray-preview-build';

const PICTURE = 'data:image/png;base64,AAAA';

function item(n: number, overrides: Record<string, unknown> = {}) {
  return {
    conversationId: `g-${n}`,
    conversationType: 'GROUP',
    title: `Island ${n}`,
    preview: `message ${n}`,
    unreadCount: n,
    ...overrides,
  };
}

function fakeBridge(answer: unknown = null) {
  const listeners = new Map<string, (event: { event: string; payload: unknown }) => void>();
  const invoke = vi.fn((cmd: string, args?: Record<string, unknown>) => {
    void args;
    return cmd === 'get_tray_preview' ? Promise.resolve(answer) : Promise.reject(new Error('refused'));
  });
  const bridge: TrayPreviewBridge = {
    invoke,
    listen: (event, handler) => {
      listeners.set(event, handler);
      return 1;
    },
  };
  return { bridge, invoke, emit: (event: string, payload: unknown) => listeners.get(event)?.({ event, payload }) };
}

function panel(): HTMLElement {
  document.body.innerHTML = '<div id="panel"></div>';
  const node = document.getElementById('panel') as HTMLElement;
  node.getBoundingClientRect = () => ({ width: 248, height: 187.5 }) as DOMRect;
  return node;
}

const texts = (root: HTMLElement, selector: string) =>
  Array.from(root.querySelectorAll(selector), (node) => node.textContent);

describe('renderTrayPreview', () => {
  let frames: Array<() => void>;
  const nextFrame = (callback: () => void) => frames.push(callback);
  beforeEach(() => {
    frames = [];
  });

  it.each([
    {
      name: 'five rows with overflow',
      payload: {
        items: [1, 2, 3, 4, 5].map((n) => item(n)),
        overflow: 3,
        labels: { ignoreAll: '全部忽略', more: '3 more' },
      },
      rows: 5,
      more: ['3 more'],
      footer: '全部忽略',
    },
    {
      name: 'no overflow hides the more line',
      payload: { items: [item(1)], overflow: 0, labels: { ignoreAll: 'Ignore all', more: '1 more' } },
      rows: 1,
      more: [],
      footer: 'Ignore all',
    },
    { name: 'no labels', payload: { items: [item(1)], overflow: 2 }, rows: 1, more: [], footer: 'Ignore all' },
    {
      name: 'empty ignore label',
      payload: { items: [item(1)], overflow: 1, labels: { ignoreAll: '', more: '' } },
      rows: 1,
      more: [],
      footer: 'Ignore all',
    },
  ])('draws $name', ({ payload, rows, more, footer }) => {
    const root = panel();
    const { bridge } = fakeBridge();
    expect(renderTrayPreview(root, payload, PICTURE, bridge, nextFrame)).toBe(true);
    expect(root.querySelectorAll('.row')).toHaveLength(rows);
    expect(texts(root, '.more')).toEqual(more);
    expect(texts(root, '.footer')).toEqual([footer]);
    expect(root.querySelector('.row img')?.getAttribute('src')).toBe(PICTURE);
  });

  it.each([
    [0, '0'],
    [99, '99'],
    [100, '99+'],
    [12345, '99+'],
  ])('shows an unread count of %s as "%s"', (count, shown) => {
    const root = panel();
    renderTrayPreview(root, { items: [item(1, { unreadCount: count })] }, PICTURE, fakeBridge().bridge, nextFrame);
    expect(texts(root, '.badge')).toEqual([shown]);
  });

  it('shows message text as text, never as markup', () => {
    const root = panel();
    const title = '<img src=x onerror="window.__hit=1"><b>Reef</b>';
    const payload = { items: [item(1, { title, preview: '<script>alert(1)</script> & co' })] };
    renderTrayPreview(root, payload, PICTURE, fakeBridge().bridge, nextFrame);
    expect(texts(root, '.title')).toEqual([title]);
    expect(texts(root, '.preview')).toEqual(['<script>alert(1)</script> & co']);
    expect(root.querySelectorAll('b, script, img:not(.picture)')).toHaveLength(0);
  });

  it.each([
    ['no payload', null],
    ['no items', { overflow: 2 }],
    ['empty items', { items: [] }],
    ['items not a list', { items: { conversationId: 'g' } }],
  ])('draws nothing and reports no size for %s', (_name, payload) => {
    const root = panel();
    root.textContent = 'old';
    const { bridge, invoke } = fakeBridge();
    expect(renderTrayPreview(root, payload, PICTURE, bridge, nextFrame)).toBe(false);
    expect(root.childNodes).toHaveLength(0);
    expect(frames).toHaveLength(0);
    expect(invoke).not.toHaveBeenCalled();
  });

  it('reports its size with the margin on the next frame and turns clicks into commands', () => {
    const root = panel();
    const { bridge, invoke } = fakeBridge();
    const id = 'd-"2é';
    renderTrayPreview(
      root,
      { items: [item(1), item(2, { conversationId: id, conversationType: 'DIRECT_AI' })] },
      PICTURE,
      bridge,
      nextFrame,
    );
    expect(invoke).not.toHaveBeenCalled();
    frames.forEach((frame) => frame());
    expect(invoke).toHaveBeenCalledWith('tray_preview_ready', { width: 264, height: 203.5 });

    (root.querySelectorAll('.row')[1] as HTMLElement).click();
    expect(invoke).toHaveBeenLastCalledWith('tray_preview_open', { conversationId: id, conversationType: 'DIRECT_AI' });
    (root.querySelector('.footer') as HTMLElement).click();
    expect(invoke).toHaveBeenLastCalledWith('tray_preview_ignore');
  });
});

describe('startTrayPreviewPage', () => {
  beforeEach(() => {
    vi.stubGlobal('requestAnimationFrame', (callback: FrameRequestCallback) => {
      callback(0);
      return 0;
    });
    delete (window as unknown as Record<string, unknown>)[BRIDGE_GLOBAL];
  });

  it('does nothing without the bridge', () => {
    const root = panel();
    startTrayPreviewPage(window, BRIDGE_GLOBAL, PICTURE);
    expect(root.childNodes).toHaveLength(0);
  });

  it('draws the stored payload, redraws on each event and reports the pointer', async () => {
    const root = panel();
    const { bridge, invoke, emit } = fakeBridge({ items: [item(1)], overflow: 0 });
    (window as unknown as Record<string, unknown>)[BRIDGE_GLOBAL] = bridge;
    startTrayPreviewPage(window, BRIDGE_GLOBAL, PICTURE);
    await vi.waitFor(() => expect(root.querySelectorAll('.row')).toHaveLength(1));
    expect(invoke).toHaveBeenCalledWith('get_tray_preview');

    emit('tray-preview-data', { items: [item(1), item(2), item(3)], overflow: 0 });
    expect(root.querySelectorAll('.row')).toHaveLength(3);
    emit('tray-preview-data', { items: [] });
    expect(root.childNodes).toHaveLength(0);

    document.body.dispatchEvent(new MouseEvent('mouseenter'));
    document.body.dispatchEvent(new MouseEvent('mouseleave'));
    expect(invoke).toHaveBeenCalledWith('tray_preview_mouse', { inside: true });
    expect(invoke).toHaveBeenLastCalledWith('tray_preview_mouse', { inside: false });
  });

  it('reports its size once, also while hidden, where no animation frame comes', async () => {
    vi.stubGlobal('requestAnimationFrame', () => 0);
    vi.useFakeTimers();
    try {
      panel();
      const { bridge, invoke, emit } = fakeBridge();
      (window as unknown as Record<string, unknown>)[BRIDGE_GLOBAL] = bridge;
      startTrayPreviewPage(window, BRIDGE_GLOBAL, PICTURE);
      emit('tray-preview-data', { items: [item(1)] });
      const ready = () => invoke.mock.calls.filter(([cmd]) => cmd === 'tray_preview_ready');
      expect(ready()).toHaveLength(0);
      await vi.advanceTimersByTimeAsync(1000);
      expect(ready()).toEqual([['tray_preview_ready', { width: 264, height: 203.5 }]]);
    } finally {
      vi.useRealTimers();
    }
  });

  it('ignores a refused first fetch', async () => {
    const root = panel();
    const { bridge, invoke } = fakeBridge();
    invoke.mockImplementation(() => Promise.reject(new Error('refused')));
    (window as unknown as Record<string, unknown>)[BRIDGE_GLOBAL] = bridge;
    startTrayPreviewPage(window, BRIDGE_GLOBAL, PICTURE);
    await Promise.resolve();
    expect(root.childNodes).toHaveLength(0);
  });
});

describe('the built page', () => {
  it('is self-contained and starts the script with the bridge the shell defines', async () => {
    expect(BRIDGE_GLOBAL_NAME).toBe(BRIDGE_GLOBAL);
    const page = await buildTrayPreviewPage();
    expect(page).not.toContain('tray-preview-script');
    expect(page).toMatch(/startTrayPreviewPage\(window, "__LURQ__", "data:image\/png;base64,iVBOR/);
    expect(page).not.toMatch(/<script[^>]+src=|<link[^>]+href=|\binterface\b/);
  });

  it('refuses a script that would end its element early', () => {
    expect(() =>
      composeTrayPreviewPage('/* tray-preview-script */', 'const a = "</script>";', new Uint8Array()),
    ).toThrow();
  });
});
