/**
 * What the device's alarm service says after being asked to stop a ringing reminder alarm. "skipped" means there
 * was nothing to stop on this device, which is not a failure.
 */
export type AlarmStopResult = 'stopped' | 'skipped' | 'mismatch' | 'unverified' | 'failed';

/** The device's alarm service, asked to stop ringing when a reminder alarm card is acknowledged. */
export interface DeviceAlarm {
  stopRinging(alarmTaskId: string): Promise<AlarmStopResult>;
}

/** The desktop rings no alarms of its own, so there is never anything to stop. */
export const inertDeviceAlarm: DeviceAlarm = {
  stopRinging: () => Promise.resolve('skipped'),
};

/** Results after which the user should check that the alarm really stopped. */
export function alarmStopUnconfirmed(result: AlarmStopResult): boolean {
  return result === 'mismatch' || result === 'unverified' || result === 'failed';
}

/** The alarm task an acknowledged card names, if any. */
export function cardAlarmTaskId(data: Record<string, unknown> | null): string | null {
  const id = data?.alarmTaskId;
  if (typeof id === 'string' && id.trim() !== '') return id;
  if (typeof id === 'number' && Number.isFinite(id)) return String(id);
  return null;
}
