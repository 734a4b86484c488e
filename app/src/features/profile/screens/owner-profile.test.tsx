import { ok, type FakeReply } from '@lurq/core/testing';
import { act, cleanup, fireEvent, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { defineFeature } from '../../../app/feature-api/feature-manifest';
import { useAlertDialogStore } from '../../../ui/alert/alert-store';
import { useToastStore } from '../../../ui/toast/toast-store';
import { emptyCard, here, meProfile, postsFeature, renderProfile } from '../testing/profile-harness';

afterEach(() => {
  cleanup();
  useToastStore.getState().reset();
  useAlertDialogStore.getState().reset();
});

const press = (name: string) => fireEvent.click(screen.getByRole('button', { name }));

const tag = (id: number, tagTitle: string, status = 'ADOPTED') => ({
  id,
  module: 'module_custom',
  field: 'custom',
  tagTitle,
  source: 'CUSTOM',
  status,
});

// Every case renders whole screens over a fake backend; a busy machine needs time.
const SLOW = { timeout: 15_000 };
describe('the me tab', SLOW, () => {
  it('shows the wallet as a dash until the balance arrives, then grouped', async () => {
    let release!: () => void;
    const wallet = new Promise<FakeReply>(
      (resolve) => (release = () => resolve(ok({ balance: 12840, debtOutstanding: 0 }))),
    );
    await renderProfile(['/me'], ({ path }) => {
      if (path === '/api/me/profile') return ok(meProfile());
      if (path === '/api/me/card') return ok(emptyCard({ sign: { about: 'Hi there' } }));
      if (path === '/api/wallet/me') return wallet;
      return undefined;
    });
    expect(screen.getByTestId('wallet-balance').textContent).toBe('\u2014');
    await act(async () => release());
    expect(screen.getByTestId('wallet-balance').textContent).toBe('12,840');
    expect(screen.getByText('Mira')).toBeTruthy();
    expect(screen.getByText('Hi there')).toBeTruthy();
    // The ledger has no screen yet, so the balance is not a button.
    expect(screen.queryByRole('button', { name: /Shell balance/ })).toBeNull();
  });

  it('offers the setup guide for an empty card, with the dots while it was not seen', async () => {
    const harness = await renderProfile(['/me'], ({ path }) => {
      if (path === '/api/me/profile') return ok(meProfile());
      if (path === '/api/me/card') return ok(emptyCard());
      return undefined;
    });
    expect(await screen.findByText('Let people get to know you')).toBeTruthy();
    expect(screen.getAllByTestId('new-dot')).toHaveLength(2);
    press('Set up your profile');
    await waitFor(() => expect(here(harness)).toBe('/settings/profile'));
  });

  it('shows tags in pick order, hides the guide once the card has content, and other features below', async () => {
    await renderProfile(
      ['/me'],
      ({ path }) => {
        if (path === '/api/me/profile') return ok(meProfile());
        if (path === '/api/me/card') {
          return ok(
            emptyCard({ tags: [tag(1, 'Chess'), tag(2, 'Tea'), tag(3, 'Jazz', 'NEW')], picks: [2, 1], newCount: 1 }),
          );
        }
        return undefined;
      },
      [postsFeature],
    );
    await screen.findByText('Tea');
    const chips = screen.getAllByRole('button').map((b) => b.textContent);
    expect(chips.indexOf('Tea')).toBeLessThan(chips.indexOf('Chess'));
    expect(screen.queryByText('Jazz')).toBeNull();
    expect(screen.queryByText('Let people get to know you')).toBeNull();
    expect(screen.getAllByTestId('new-dot')).toHaveLength(1);
    expect(screen.getByText('posts of u1, own page')).toBeTruthy();
  });

  it('offers a retry when the profile fails to load', async () => {
    let failures = 1;
    await renderProfile(['/me'], ({ path }) => {
      if (path === '/api/me/profile') {
        return failures-- > 0 ? { status: 500, body: { code: 500, message: 'x', data: null } } : ok(meProfile());
      }
      if (path === '/api/me/card') return ok(emptyCard());
      return undefined;
    });
    expect(await screen.findByText("Couldn't load this card, tap again")).toBeTruthy();
    press('Retry');
    expect(await screen.findByText('Mira')).toBeTruthy();
  });

  it('does nothing when the own profile is opened while the tab is on show', async () => {
    const harness = await renderProfile(['/me'], ({ path }) =>
      path === '/api/me/profile' ? ok(meProfile()) : undefined,
    );
    expect(harness.services.stores.profileNavigation.getState().openUserProfile({ userNo: 'u1', source: 'x' })).toBe(
      false,
    );
  });
});

const myQrFeature = defineFeature({
  name: 'qr-test',
  routes: { 'my-qr/index': { screen: async () => ({ default: () => null }) } },
});

describe('the profile settings page', SLOW, () => {
  it.each<[string, Record<string, unknown>, boolean]>([
    ['a default name never kept asks first', { nickname: 'buddy', nicknameConfirmed: false }, true],
    ['a kept default name opens at once', { nickname: 'buddy', nicknameConfirmed: true }, false],
    ['a name of their own opens at once', {}, false],
  ])('"My QR": %s', async (_name, profile, asks) => {
    const harness = await renderProfile(
      ['/settings/profile'],
      ({ path, method, body }) => {
        if (path === '/api/me/profile')
          return ok(meProfile(method === 'PUT' ? { ...(body as object), nicknameConfirmed: true } : profile));
        if (path === '/api/me/card') return ok(emptyCard());
        return undefined;
      },
      [myQrFeature],
    );
    press(await screen.findByText('My QR code').then(() => 'My QR code'));
    const alert = useAlertDialogStore.getState().request;
    expect(alert !== null).toBe(asks);
    if (alert) {
      expect(alert.message).toContain('“buddy”');
      act(() => alert.buttons.find((b) => b.text === 'Keep it')!.onPress!());
      await waitFor(() => expect(here(harness)).toBe('/my-qr'));
      expect(harness.calls.find((c) => c.method === 'PUT')?.body).toBe('{"nickname":"buddy"}');
    } else {
      await waitFor(() => expect(here(harness)).toBe('/my-qr'));
    }
  });

  it.each([
    ['the me tab', '/me', 'Change avatar'],
    ['the profile settings', '/settings/profile', 'Avatar'],
  ])(
    'the own avatar on %s opens the avatar sheet, whose costume opens the editor on the own costume',
    async (_, at, name) => {
      const costume = '{"type":"octo","body":"c10"}';
      const harness = await renderProfile([at], ({ path }) =>
        path === '/api/me/profile'
          ? ok(meProfile({ avatar: costume }))
          : path === '/api/me/card'
            ? ok(emptyCard())
            : undefined,
      );
      await screen.findAllByText('Mira');
      fireEvent.click(screen.getAllByRole('button', { name: new RegExp(`^${name}`) })[0]!);
      fireEvent.click(await screen.findByText('Dress up an octopus'));
      await waitFor(() => expect(here(harness)).toBe(`/costume?target=profile&initial=${encodeURIComponent(costume)}`));
    },
  );

  it('has no "My QR" row while no screen shows the code', async () => {
    await renderProfile(['/settings/profile'], ({ path }) =>
      path === '/api/me/profile' ? ok(meProfile()) : path === '/api/me/card' ? ok(emptyCard()) : undefined,
    );
    await screen.findByText('Mira');
    expect(screen.queryByText('My QR code')).toBeNull();
  });

  it('cuts the name at the width limit, and keeps the editor open with the server’s refusal', async () => {
    const harness = await renderProfile(['/settings/profile'], ({ path, method }) => {
      if (path === '/api/me/profile' && method === 'PUT')
        return { status: 400, body: { code: 400, message: 'This name can’t be used', data: null } };
      if (path === '/api/me/profile') return ok(meProfile());
      if (path === '/api/me/card') return ok(emptyCard());
      return undefined;
    });
    await screen.findByText('Mira');
    fireEvent.click(screen.getByText('Mira').closest('button')!);
    const field = screen.getByLabelText('Name') as HTMLInputElement;
    fireEvent.change(field, { target: { value: '好'.repeat(17) } });
    expect(field.value).toBe('好'.repeat(16));
    expect(screen.getByText('Up to 32 letters (16 Chinese characters)')).toBeTruthy();
    press('Save');
    expect(await screen.findByRole('alert')).toHaveProperty('textContent', 'This name can’t be used');
    expect(screen.getByLabelText('Name')).toBeTruthy();
    expect(JSON.parse(harness.calls.find((c) => c.method === 'PUT')!.body!)).toEqual({ nickname: '好'.repeat(16) });
  });

  it('saves a name, shows it and reads the conversation list again', async () => {
    const harness = await renderProfile(['/settings/profile'], ({ path, method, body }) => {
      if (path === '/api/me/profile' && method === 'PUT') return ok(meProfile(body as Record<string, unknown>));
      if (path === '/api/me/profile') return ok(meProfile());
      if (path === '/api/me/card') return ok(emptyCard());
      if (path === '/api/spaces') return ok([]);
      return undefined;
    });
    fireEvent.click((await screen.findByText('Mira')).closest('button')!);
    fireEvent.change(screen.getByLabelText('Name'), { target: { value: 'Mira B' } });
    const listReads = () => harness.calls.filter((call) => call.url.includes('/api/spaces')).length;
    const before = listReads();
    press('Save');
    expect(await screen.findByText('Mira B')).toBeTruthy();
    await waitFor(() => expect(screen.queryByLabelText('Name')).toBeNull());
    await waitFor(() => expect(listReads()).toBe(before + 1));
  });

  it('marks the card guide seen on opening', async () => {
    const harness = await renderProfile(['/settings/profile'], ({ path }) =>
      path === '/api/me/profile' ? ok(meProfile()) : path === '/api/me/card' ? ok(emptyCard()) : undefined,
    );
    await screen.findByText('Mira');
    expect(await harness.services.core.storage.getItem('@lurq/card_guide_seen_v1:u1')).toBe('1');
  });
});
