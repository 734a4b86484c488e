import { describe, expect, it } from 'vitest';
import { BridgeError } from '@lurq/core';
import { createDesktopGoogle } from './desktop-google';

const replying = (reply: () => Promise<unknown>) => createDesktopGoogle(() => reply());

describe('desktop Google commands', () => {
  it.each([
    ['configured', { configured: true }, true],
    ['not configured', { configured: false }, false],
    ['a malformed answer', { configured: 'yes' }, false],
    ['no answer', null, false],
  ])('status: %s', async (_name, reply, configured) => {
    await expect(replying(async () => reply).desktopGoogleStatus()).resolves.toEqual({ configured });
  });

  it.each([
    ['a shell code', () => Promise.reject('busy'), 'busy'],
    ['an error object', () => Promise.reject(new Error('timeout')), 'timeout'],
    ['a bridge error', () => Promise.reject(new BridgeError('listener_failed', 'listener_failed')), 'listener_failed'],
    ['something else', () => Promise.reject(42), 'unknown'],
    ['an empty token', async () => '', 'invalid_token'],
    ['a token that is not text', async () => ({ token: 'x' }), 'invalid_token'],
  ])('login rejects with the code for %s', async (_name, reply, code) => {
    await expect(replying(reply).desktopGoogleLogin()).rejects.toBe(code);
  });

  it('login resolves to the ID token', async () => {
    await expect(replying(async () => 'header.payload.sig').desktopGoogleLogin()).resolves.toBe('header.payload.sig');
  });

  it('outside the shell the sign-in rejects with the bridge code', async () => {
    await expect(createDesktopGoogle().desktopGoogleLogin()).rejects.toBe('not_in_shell');
  });
});
