import { control, STAND_IN_API } from '@lurq/core/testing';
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { createBrowserRouter, RouterProvider } from 'react-router';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { createStandInComposition, TestProvider } from '../../../app/feature-api/testing';
import { useAlertDialogStore } from '../../../ui/alert/alert-store';
import { archiveFeature } from '../feature';
import ArchiveScreen from './archive-screen';

vi.setConfig({ testTimeout: 30_000 });

const REMOVE = '/api/friend/archive/{spaceNo}/remove';

/** Theo writes 40 messages "text <seq>" on the island he shares with Mira; Mira then removes him, keeping it. */
async function openArchive(keep = true) {
  const { firstSeq, lastSeq } = (await control('POST', '/im/bulk-insert', {
    conversationId: 'conv-group-1001',
    count: 40,
    sender: '100002',
    text: 'text',
  })) as { firstSeq: number; lastSeq: number };
  const { services, requests } = await createStandInComposition([archiveFeature], 'mira@lurq.test');
  await services.core.httpClient.post('/api/friend/100002/delete', { body: { keep } });
  window.history.replaceState(null, '', '/');
  const router = createBrowserRouter([
    { path: '/archive/:spaceNo', element: <ArchiveScreen /> },
    { path: '*', element: <p>home</p> },
  ]);
  await router.navigate('/archive/1001');
  render(
    <TestProvider services={services}>
      <RouterProvider router={router} />
    </TestProvider>,
  );
  return { services, requests, router, newest: `text ${lastSeq}`, fifth: `text ${firstSeq + 4}` };
}

const shownSeqs = () =>
  [...screen.getByTestId('archive-list').querySelectorAll('[data-archive-content]')].map((node) =>
    Number(node.parentElement?.getAttribute('data-archive-seq')),
  );
const texts = () => [...document.querySelectorAll('[data-archive-content="text"]')].map((node) => node.textContent);
const pressAlert = async (text: string) => {
  const button = useAlertDialogStore.getState().request?.buttons.find((b) => b.text === text);
  await act(async () => button?.onPress?.());
};
const openMenuItem = async (label: string) => {
  fireEvent.click(screen.getByTestId('archive-menu-button'));
  fireEvent.click(await screen.findByRole('menuitem', { name: label }));
};

// the page environment lays nothing out, so it has no scrolling of elements into view
beforeAll(() => {
  Element.prototype.scrollIntoView = () => undefined;
});

describe.skipIf(!STAND_IN_API)('the archive page against the backend stand-in', () => {
  beforeEach(async () => {
    await control('POST', '/reset');
  });
  afterEach(async () => {
    cleanup();
    useAlertDialogStore.getState().reset();
    await control('DELETE', '/faults');
  });

  it('reads the newest 30 messages, read-only, in day groups', async () => {
    const { newest } = await openArchive();
    await waitFor(() => expect(texts()).toContain(newest));
    const seqs = shownSeqs();
    expect(seqs).toHaveLength(30);
    expect(seqs).toEqual([...seqs].sort((a, b) => a - b));
    expect(texts().at(-1)).toBe(newest);
    expect(document.querySelectorAll('[data-archive-day]').length).toBeGreaterThan(0);
    expect(screen.getByTestId('archive-readonly').textContent).toBe('This archive is read-only');
    expect(screen.queryByRole('textbox')).toBeNull();
  });

  it('finds a message through the menu, opens the messages around it and returns to the latest', async () => {
    const { requests, newest, fifth } = await openArchive();
    await waitFor(() => expect(texts()).toContain(newest));
    await openMenuItem('Search the archive');
    fireEvent.change(screen.getByTestId('archive-search-input'), { target: { value: fifth } });
    const hit = await screen.findByText(fifth, { selector: 'b' }, { timeout: 5_000 });
    fireEvent.click(hit.closest('button')!);
    await waitFor(() =>
      expect(document.querySelector('[data-archive-target] [data-archive-content]')?.textContent).toBe(fifth),
    );
    expect(shownSeqs()).toHaveLength(15);
    expect(requests.some((r) => r.path.endsWith('/messages/around'))).toBe(true);
    fireEvent.click(screen.getByRole('button', { name: 'Back to the latest messages' }));
    await waitFor(() => expect(texts().at(-1)).toBe(newest));
    expect(document.querySelector('[data-archive-target]')).toBeNull();
  });

  it.each([
    ['removes it after the confirmation and goes back', false, 'home'],
    ['stays and says so when the removal fails', true, null],
  ])('%s', async (_, failing, landing) => {
    const { services, router, newest } = await openArchive();
    await waitFor(() => expect(texts()).toContain(newest));
    if (failing) await control('POST', '/faults', { path: REMOVE, status: 503, times: 1 });
    await openMenuItem('Remove the archive');
    expect(useAlertDialogStore.getState().request?.title).toBe('Remove this archive?');
    await pressAlert('Remove');
    const islands = async () =>
      (
        (await services.core.httpClient.get('/api/spaces', { query: { includeArchived: 'true' } })) as {
          spaceNo: string;
        }[]
      ).map((island) => island.spaceNo);
    if (landing) {
      await screen.findByText(landing);
      expect(await islands()).not.toContain('1001');
    } else {
      await waitFor(() =>
        expect(useAlertDialogStore.getState().request?.title).toBe("Couldn't remove the archive. Try again."),
      );
      expect(router.state.location.pathname).toBe('/archive/1001');
      expect(await islands()).toContain('1001');
    }
  });

  it('says it cannot load an island that holds no archive of the user', async () => {
    await openArchive(false);
    expect((await screen.findByTestId('archive-error')).textContent).toContain("Couldn't load the archive");
  });
});
