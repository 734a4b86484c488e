import path from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { makeDataDir, removeDataDir, repoRoot, startShell, type RunningShell } from '../src/harness.ts';
import { bundlePage, callInPage } from '../src/page-bundle.ts';

const NAME = '__lurqImagePrep';

describe('image preparation in the shell web view', () => {
  let shell: RunningShell;
  let dataDir: string;
  let bundle: string;
  const run = (name: string) => callInPage<Record<string, unknown>>(shell.session, bundle, NAME, 'run', [name]);

  beforeAll(async () => {
    bundle = await bundlePage(path.join(repoRoot, 'e2e/pages/image-prep.page.ts'), NAME);
    dataDir = await makeDataDir();
    shell = await startShell(dataDir);
  });

  afterAll(async () => {
    await shell?.stop();
    if (dataDir) await removeDataDir(dataDir);
  });

  it('scales a 4000 x 3000 photo to 1154 x 865 as JPEG at 0.88, without its location', async () => {
    const report = await run('largePhoto');
    expect(report.source as number).toBeGreaterThan(204_800);
    expect(report).toMatchObject({
      reencoded: true,
      quality: 0.88,
      width: 1154,
      height: 865,
      fileName: 'photo.jpg',
      gpsAfter: false,
    });
    expect(report.header).toMatchObject({ width: 1154, height: 865 });
  });

  it('sends an 800 x 600 photo under 200 KB as it came, except for its location', async () => {
    const report = await run('smallPhoto');
    expect(report.source as number).toBeLessThanOrEqual(204_800);
    expect(report).toMatchObject({
      reencoded: false,
      hadGps: true,
      gpsAfter: false,
      sameAsStripped: true,
      make: 'Lurq',
      xmpLeft: false,
    });
  });

  it('re-encodes a 900 x 900 PNG over 200 KB as ".jpg" at 0.72', async () => {
    const report = await run('screenshotPng');
    expect(report.source as number).toBeGreaterThan(204_800);
    expect(report).toMatchObject({
      reencoded: true,
      quality: 0.72,
      fileName: 'screen.jpg',
      mimeType: 'image/jpeg',
      width: 900,
      height: 900,
    });
  });

  it('draws a photo with orientation 6 upright, its sides swapped', async () => {
    const report = await run('turnedPhoto');
    expect(report).toMatchObject({ reencoded: true, width: 600, height: 800, gpsAfter: false });
    expect(report.header).toMatchObject({ width: 600, height: 800, orientation: 1 });
    const [red, , blue] = report.top as number[];
    expect(red).toBeGreaterThan(200);
    expect(blue).toBeLessThan(60);
    const [red2, , blue2] = report.bottom as number[];
    expect(blue2).toBeGreaterThan(200);
    expect(red2).toBeLessThan(60);
  });
});
