import { cleanup, renderHook } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { shouldKeepNativeContextMenu, useDesktopContextMenuGuard } from './context-menu-guard';
import { createTestComposition, TestProvider } from '../composition/test-composition';

function element(html: string): Element {
  const host = document.createElement('div');
  host.innerHTML = html;
  document.body.append(host);
  return host.querySelector('[data-target]') ?? host.firstElementChild!;
}

describe('context-menu guard', () => {
  afterEach(() => {
    cleanup();
    document.body.innerHTML = '';
  });

  it.each([
    ['<input data-target />', true],
    ['<textarea data-target></textarea>', true],
    ['<div contenteditable="true"><p data-target>note</p></div>', true],
    ['<div contenteditable="false"><p data-target>note</p></div>', false],
    ['<p data-target>text</p>', false],
    ['<button data-target>x</button>', false],
  ])('%s keeps the native menu: %s', (html, keep) => {
    expect(shouldKeepNativeContextMenu(element(html))).toBe(keep);
  });

  it('keeps nothing without a target', () => {
    expect(shouldKeepNativeContextMenu(null)).toBe(false);
  });

  it.each([
    [true, '<p data-target>text</p>', true],
    [true, '<input data-target />', false],
    [false, '<p data-target>text</p>', false],
  ])('inside the shell %s, right click on %s is cancelled: %s', (inside, html, cancelled) => {
    const { services } = createTestComposition({ shell: { isDesktopShell: () => inside } });
    const hook = renderHook(() => useDesktopContextMenuGuard(), {
      wrapper: ({ children }) => <TestProvider services={services}>{children}</TestProvider>,
    });
    const event = new MouseEvent('contextmenu', { bubbles: true, cancelable: true });
    element(html).dispatchEvent(event);
    expect(event.defaultPrevented).toBe(cancelled);
    hook.unmount();
  });
});
