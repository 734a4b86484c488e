import { resolveApiBaseUrl } from '@lurq/core';
import { control, STAND_IN_API } from '@lurq/core/testing';
import { act, cleanup, render, screen } from '@testing-library/react';
import { createBrowserRouter, RouterProvider } from 'react-router';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { createStandInComposition, TestProvider } from '../../../app/feature-api/testing';
import { BigOctopusEntry } from '../components/big-octopus-entry';
import { agentFeature } from '../feature';
import BigOctopusChatScreen from './big-octopus-chat-screen';

const MIRA = 'mira@lurq.test';

async function showAgent() {
  const { services } = await createStandInComposition([agentFeature], MIRA);
  const store = services.stores.bigOctopus;
  store.getState().setBigOctopusAccount(services.core.currentUserNo(), resolveApiBaseUrl());
  window.history.replaceState(null, '', '/chat/big-octopus');
  const router = createBrowserRouter([
    {
      path: '*',
      element: (
        <>
          <BigOctopusEntry />
          <BigOctopusChatScreen />
        </>
      ),
    },
  ]);
  render(
    <TestProvider services={services}>
      <RouterProvider router={router} />
    </TestProvider>,
  );
  return store;
}

describe.skipIf(!STAND_IN_API)('the agent conversation against the backend stand-in', () => {
  beforeEach(async () => {
    await control('POST', '/reset');
  });
  afterEach(() => cleanup());

  it('shows the entry row, and a 404 collapses it and says the chat is unavailable', async () => {
    const store = await showAgent();
    await act(() => store.getState().refreshBigOctopus());
    expect(await screen.findByTestId('big-octopus-entry', {}, { timeout: 5000 })).toBeTruthy();

    await control('POST', '/faults', { path: '/api/im/big-octopus/*', status: 404, code: 404, message: 'gone' });
    await act(() => store.getState().refreshBigOctopus());
    expect(screen.queryByTestId('big-octopus-entry')).toBeNull();
    expect(screen.getByText('This chat is unavailable right now.')).toBeTruthy();
  });
});
