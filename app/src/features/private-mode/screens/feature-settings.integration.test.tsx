import { createFetchTransport } from '@lurq/core';
import {
  control,
  configureStandInPage,
  requestCount,
  signInWithOutboxCode,
  STAND_IN_API,
} from '@lurq/core/testing/stand-in';
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { MemoryRouter } from 'react-router';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import FeatureSettingsScreen from './feature-settings-screen';
import { privateModeFeature } from '../feature';
import { createTestComposition, TestProvider } from '../../../app/feature-api/test-root';
import { AlertDialog } from '../../../ui/alert/alert-dialog';
import { useAlertDialogStore } from '../../../ui/alert/alert-store';

const SEARCH = 'Hide me from search';
const SAVE_FAILED = "Couldn't save private mode. Please try again.";

async function openSignedIn() {
  configureStandInPage();
  const { services } = createTestComposition({
    transport: createFetchTransport(fetch),
    features: [privateModeFeature],
  });
  await signInWithOutboxCode(services.core, 'mira@lurq.test');
  render(
    <TestProvider services={services}>
      <MemoryRouter>
        <FeatureSettingsScreen />
        <AlertDialog />
      </MemoryRouter>
    </TestProvider>,
  );
  const search = await screen.findByRole('switch', { name: SEARCH });
  await waitFor(() => expect(search).toHaveProperty('disabled', false));
  return search;
}

describe.skipIf(!STAND_IN_API)('feature settings against the backend stand-in', () => {
  beforeEach(async () => {
    await control('POST', '/reset');
  });
  afterEach(() => {
    cleanup();
    useAlertDialogStore.getState().reset();
  });

  it('a save answered with the same version shows the failure and reads the settings again', async () => {
    const search = await openSignedIn();
    await control('POST', '/privacy/faults', { sameVersion: true });
    await control('DELETE', '/counters');

    await act(async () => fireEvent.click(search));

    expect(await screen.findByRole('alertdialog', { name: SAVE_FAILED })).toBeTruthy();
    expect(await requestCount('PUT /api/me/private-mode')).toBe(1);
    expect(await requestCount('GET /api/me/private-mode')).toBe(1);
    // The server still holds the version that was sent: the page offers to read again.
    expect(await screen.findByRole('alert')).toBeTruthy();
  });

  it('two quick changes send one save', async () => {
    const search = await openSignedIn();
    await control('DELETE', '/counters');

    await act(async () => {
      fireEvent.click(search);
      fireEvent.click(screen.getByRole('switch', { name: 'Hide message details in notifications' }));
    });

    await waitFor(() => expect(search.getAttribute('aria-checked')).toBe('true'));
    await waitFor(() => expect(search).toHaveProperty('disabled', false));
    expect(await requestCount('PUT /api/me/private-mode')).toBe(1);
    expect(
      screen.getByRole('switch', { name: 'Hide message details in notifications' }).getAttribute('aria-checked'),
    ).toBe('false');
    expect(screen.queryByRole('alertdialog')).toBeNull();
  });
});
