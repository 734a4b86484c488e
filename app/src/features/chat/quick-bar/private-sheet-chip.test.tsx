import { makeCard, makeToken, ok } from '@lurq/core/testing';
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { createTestComposition, TestProvider } from '../../../app/feature-api/test-composition';
import type { QuickBarEntryVariant } from '../../../ui/quick-bar/quick-bar-chip';
import { PrivateSheetContext } from '../private-sheet/private-sheet-context';
import { PrivateSheetChip } from './private-sheet-chip';

const session = JSON.stringify({ userNo: 'u1', accessToken: makeToken('u1'), refreshToken: null, spaces: [] });

async function show(options: { unread: number; capabilities: string[]; variant: QuickBarEntryVariant }) {
  const island = makeCard('1002', {
    myPerson: { personNo: 'p-mira', userNo: 'u1', nickname: 'Mira', claimed: true },
    group: { conversationId: 'conv-group-1002', unreadCount: 0 },
    agent: { name: 'Octo', avatar: null },
    directAi: { conversationId: 'conv-ai-1002-u1', unreadCount: options.unread },
    capabilities: options.capabilities,
    capabilitiesVersion: 1,
  });
  const { services } = createTestComposition({
    storage: { 'brivane.auth.session.v2': session },
    route: (request) => (request.path === '/api/spaces' ? ok([island]) : ok(null)),
  });
  await services.core.auth.bootstrap();
  await services.stores.conversations.getState().load();
  const request = vi.fn();
  const opened = vi.fn();
  render(
    <TestProvider services={services}>
      <PrivateSheetContext.Provider value={{ request, busy: false }}>
        <PrivateSheetChip
          conversationId="conv-group-1002"
          conversationType="GROUP"
          variant={options.variant}
          onOpened={opened}
        />
      </PrivateSheetContext.Provider>
    </TestProvider>,
  );
  return { request, opened };
}

describe('the private chat entry', () => {
  afterEach(cleanup);

  it.each<[QuickBarEntryVariant, number, string, boolean]>([
    ['chip', 2, 'quick-bar-private', true],
    ['chip', 0, 'quick-bar-private', false],
    ['icon', 1, 'quick-bar-private', true],
    ['tile', 3, 'panel-entry-private', true],
  ])('as a %s with %i unread: opens the sheet, badge %s %s', async (variant, unread, testId, badge) => {
    const { request, opened } = await show({ unread, capabilities: ['group_chat', 'text', 'direct_ai'], variant });
    const entry = await screen.findByTestId(testId);
    expect(!!screen.queryByTestId('quick-bar-badge')).toBe(badge);
    fireEvent.click(entry);
    expect(request).toHaveBeenCalledTimes(1);
    expect(opened).toHaveBeenCalledTimes(1);
  });

  it('is absent where the island withholds the private chat', async () => {
    await show({ unread: 1, capabilities: ['group_chat', 'text'], variant: 'chip' });
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(screen.queryByTestId('quick-bar-private')).toBeNull();
  });
});
