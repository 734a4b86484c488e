import {
  createKeyValueStorage,
  createMemoryStorage,
  getLegalUrl,
  openLegalUrl,
  type KeyValueStorage,
  type LegalKind,
} from '@lurq/core';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { useConsentStore } from './consent-store';
import { handleCrossRegionConsentError } from './cross-region-consent';
import { agreementPunctuation } from './privacy-consent-modal';
import { useToastStore } from '../../ui/toast/toast-store';

class ApiResponseError extends Error {
  override name = 'ApiResponseError';
  constructor(
    readonly code: number,
    readonly data?: unknown,
  ) {
    super('request failed');
  }
}

function shellRecorder() {
  const opened: string[] = [];
  return { opened, openExternalUrl: (url: string) => void opened.push(url) };
}

describe('legal links', () => {
  it.each<[LegalKind, string | null]>([
    ['terms', 'https://lurq.app/terms.html'],
    ['shellFaq', 'https://lurq.app/shell-faq.html'],
    ['crossRegionStatement', null],
  ])('%s opens %s in the system browser', (kind, url) => {
    const shell = shellRecorder();
    openLegalUrl(shell, kind);
    expect(shell.opened).toEqual(url ? [url] : []);
  });

  it('the other edition has the statement folder', () => {
    expect(getLegalUrl('crossRegionStatement', 'cn', 'https://cn.example')).toBe('https://cn.example/statements/');
  });
});

describe('consent', () => {
  afterEach(() => {
    vi.restoreAllMocks();
    useToastStore.getState().reset();
    useConsentStore.getState().reset();
    localStorage.clear();
  });

  it('starts granted with no stored key, and hydrating keeps it granted', () => {
    expect(localStorage.getItem('@lurq/privacy_consent_v1')).toBeNull();
    useConsentStore.getState().hydrate();
    expect(useConsentStore.getState().status).toBe('granted');
  });

  it('answers a cross-region consent error with one toast per error object', () => {
    const show = vi.spyOn(useToastStore.getState(), 'show');
    const error = new ApiResponseError(44014, { gate: 'G2' });
    expect(handleCrossRegionConsentError(error)).toBe(true);
    expect(handleCrossRegionConsentError(error)).toBe(true);
    expect(handleCrossRegionConsentError(new ApiResponseError(44014), undefined, 'automatic')).toBe(true);
    expect(handleCrossRegionConsentError(new ApiResponseError(44001))).toBe(false);
    expect(handleCrossRegionConsentError(new Error('x'))).toBe(false);
    expect(show.mock.calls.map((call) => call[0])).toEqual(['Could not submit. Please try again later.']);
  });

  const memory = createMemoryStorage();
  it.each<[string, KeyValueStorage, string]>([
    ['kept', createKeyValueStorage(() => memory), 'granted'],
    ['dropped (storage blocked)', createKeyValueStorage(() => null), 'required'],
  ])('accepting with the write %s leaves the consent %2$s', async (_name, storage, status) => {
    useConsentStore.setState({ status: 'required' });
    await useConsentStore.getState().accept(storage);
    expect(useConsentStore.getState().status).toBe(status);
  });

  it.each([
    ['en-US', ', and ', '.'],
    ['ko-KR', ', and ', '.'],
    ['zh-CN', '、', '。'],
  ])('%s joins the agreements with %j and ends with %j', (locale, join, end) => {
    expect(agreementPunctuation(locale)).toEqual({ join, end });
  });
});
