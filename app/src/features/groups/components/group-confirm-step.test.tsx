import { makeToken, ok } from '@lurq/core/testing';
import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { createTestComposition, TestProvider, type TestRequest } from '../../../app/feature-api/testing';
import { Toast } from '../../../ui/toast/toast';
import { useToastStore } from '../../../ui/toast/toast-store';
import { useGroupWizard } from '../hooks/use-group-wizard';
import { GroupConfirmStep } from './group-confirm-step';

vi.setConfig({ testTimeout: 30_000 });

afterEach(() => {
  cleanup();
  useToastStore.getState().reset();
});

const suggestion = (id: string, title: string) => ({ id, title, description: `${title}, together`, skills: [] });
const proposal = {
  availability: 'READY',
  setupProtocolVersion: 2,
  proposalId: 'p-1',
  proposal: {
    understanding: 'Old classmates',
    assistantRole: 'Planner',
    title: 'Hikers',
    theme: 'Hiking',
    capabilities: [suggestion('a', 'Plan trips'), suggestion('b', 'Share photos'), suggestion('c', 'Remind us')],
  },
};

function Wizard() {
  const wizard = useGroupWizard(null);
  if (wizard.step === 0)
    return (
      <button type="button" onClick={() => (wizard.setIdea('Hiking friends'), void wizard.preview())}>
        preview
      </button>
    );
  return <GroupConfirmStep wizard={wizard} editing={false} />;
}

async function open() {
  const requests: TestRequest[] = [];
  const { services } = createTestComposition({
    storage: {
      'brivane.auth.session.v2': JSON.stringify({
        userNo: '100001',
        accessToken: makeToken('100001'),
        refreshToken: null,
        spaces: [],
      }),
    },
    route: (request) => {
      requests.push(request);
      if (request.path === '/api/groups/setup-proposal') return ok(proposal);
      return ok(null);
    },
  });
  await services.core.auth.bootstrap();
  render(
    <TestProvider services={services}>
      <Wizard />
      <Toast />
    </TestProvider>,
  );
  fireEvent.click(screen.getByRole('button', { name: 'preview' }));
  await screen.findByText('Plan trips');
  return requests;
}

const shown = () =>
  [...document.querySelectorAll('[data-suggestion]')].map((node) => node.getAttribute('data-suggestion'));
const removeSuggestion = (title: string) =>
  fireEvent.click(
    within(screen.getByText(title).closest('[data-suggestion]') as HTMLElement).getByRole('button', {
      name: 'Remove',
    }),
  );

describe('removing a suggestion in the confirm step', () => {
  it('leaves a toast whose undo brings back that suggestion in its place', async () => {
    await open();
    removeSuggestion('Plan trips');
    removeSuggestion('Share photos');
    expect(shown()).toEqual(['c']);
    const toast = await screen.findByText('Suggestion removed');
    // the toast now speaks of the later removal: its undo brings back only that one
    act(() => fireEvent.click(toast));
    await waitFor(() => expect(shown()).toEqual(['b', 'c']));
    expect(useToastStore.getState().toast).toBeNull();
  });

  it('creates the group with the suggestions kept after an undo', async () => {
    const requests = await open();
    removeSuggestion('Remind us');
    act(() => fireEvent.click(screen.getByText('Suggestion removed')));
    removeSuggestion('Plan trips');
    fireEvent.click(screen.getByRole('button', { name: 'Create this group' }));
    await waitFor(() => expect(requests.some((r) => r.method === 'POST' && r.path === '/api/groups')).toBe(true));
    expect(requests.find((r) => r.path === '/api/groups')?.body).toMatchObject({ retainedItemIds: ['b', 'c'] });
  });
});
