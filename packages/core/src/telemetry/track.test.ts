import { describe, expect, it } from 'vitest';
import { AnalyticsEvent, KNOWN_ANALYTICS_EVENTS } from './analytics-events.ts';
import { resolveErrorProps, truncateAnalyticsText } from './error-props.ts';
import { createTelemetry } from './track.ts';

describe('track', () => {
  it('merges the common context, the network snapshot and the properties, later ones winning', () => {
    const telemetry = createTelemetry({
      networkSnapshot: () => ({ network_type: 'wifi', network_subtype: null, is_internet_reachable: 'true' }),
    });
    telemetry.setAnalyticsUser({ userNo: 'u7', spaceNo: 's1' }, 'authed');
    const event = telemetry.track(AnalyticsEvent.APP_TAB_SHOW, { tab: 'me', network_type: 'override' });
    expect(event.name).toBe('app_tab_show');
    expect(event.props).toMatchObject({
      acting_user_id: 'u7',
      space_no: 's1',
      auth_status: 'authed',
      network_type: 'override',
      tab: 'me',
    });
  });

  it('never throws, whatever the sink or the properties do', () => {
    const { track, safeTrack } = createTelemetry({
      sink: () => {
        throw new Error('sink broke');
      },
    });
    expect(track('app_js_error').name).toBe('app_js_error');
    const hostile = new Proxy(
      {},
      {
        ownKeys: () => {
          throw new Error('nope');
        },
      },
    );
    expect(safeTrack('app_js_error', hostile)).toBeNull();
  });

  it('keeps the two renamed recharge keys', () => {
    expect([AnalyticsEvent.RECHARGE_PAGE_EXPOSE, AnalyticsEvent.RECHARGE_INSUFFICIENT_SHEET_EXPOSE]).toEqual([
      'recharge_page_show',
      'recharge_insufficient_sheet_show',
    ]);
    expect(KNOWN_ANALYTICS_EVENTS.has('login_dispatch')).toBe(true);
  });
});

describe('analytics texts and errors', () => {
  it.each([
    ['😀'.repeat(1000), 1000, false],
    ['😀'.repeat(1001), 1001, true],
  ])('cuts by code points (%#)', (text, length, truncated) => {
    const out = truncateAnalyticsText(text);
    expect([Array.from(out.text).length, out.text_length, out.text_truncated]).toEqual([1000, length, truncated]);
  });

  it.each([
    [
      { code: 42001, message: ' short ' },
      { error_code: '42001', error_message: 'short' },
    ],
    [
      { code: ' E_X ', message: '' },
      { error_code: 'E_X', error_message: null },
    ],
    [{ code: Number.NaN }, { error_code: null, error_message: null }],
    [null, { error_code: null, error_message: null }],
  ])('error properties of %j', (error, props) => {
    expect(resolveErrorProps(error)).toEqual(props);
  });
});
