import { act, cleanup } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { renderWithServices } from '../test-support/chat-test-kit';
import { useReactionCatalogRefresh } from './use-reaction-catalog-refresh';

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

function Probe({ focused }: { focused: boolean }) {
  useReactionCatalogRefresh(focused);
  return null;
}

const catalogCalls = (requests: { path: string }[]) =>
  requests.filter((request) => request.path === '/api/im/reaction-types').length;

describe('useReactionCatalogRefresh', () => {
  it('asks again when the screen comes to the front and when the window returns, not while it sits behind', async () => {
    vi.spyOn(document, 'hasFocus').mockReturnValue(true);
    const view = renderWithServices(<Probe focused={false} />);
    await act(async () => {});
    expect(catalogCalls(view.requests)).toBe(0);

    view.rerender(<Probe focused />);
    await vi.waitFor(() => expect(catalogCalls(view.requests)).toBe(1));

    await act(async () => {
      window.dispatchEvent(new Event('focus'));
    });
    await vi.waitFor(() => expect(catalogCalls(view.requests)).toBe(2));

    view.unmount();
    window.dispatchEvent(new Event('focus'));
    await act(async () => {});
    expect(catalogCalls(view.requests)).toBe(2);
  });
});
