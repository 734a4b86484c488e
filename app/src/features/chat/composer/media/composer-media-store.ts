import { computeDimensionsWithinPixelBudget, type OutgoingImage, type OutgoingVideo } from '@lurq/core';
import { createStore } from 'zustand/vanilla';
import type {
  ComposerMedia,
  ComposerMediaDeps,
  ComposerMediaItem,
  ComposerMediaState,
  ComposerMediaStatus,
  PickedAsset,
  PickedSelection,
  UploadedComposerMedia,
} from './composer-media-types';
import {
  ComposerMediaUploadError,
  isDeterministicVideoFailure,
  limitToastKey,
  remainingSlots,
  videoPrepareFailureKey,
  videoSizeAllowed,
  type ComposerMediaKind,
} from './media-policy';

interface Entry {
  selection?: PickedSelection;
  asset?: PickedAsset;
  controller?: AbortController;
  task?: Promise<OutgoingImage | OutgoingVideo>;
  error?: unknown;
  /** A send waits on it: leaving does not abort it. */
  claimed?: boolean;
  urls: string[];
}

const NOT_READY = new Set<ComposerMediaStatus>(['downloading', 'readFailed']);

/**
 * The photos and videos attached to one conversation's composer: reading picks, admitting them within the limits,
 * preparing and uploading at once, and handing the uploads to the send in display order. Every asynchronous
 * result is applied only while its item is still there and the composer has not been left.
 */
export function createComposerMedia(deps: ComposerMediaDeps): ComposerMedia {
  const store = createStore<ComposerMediaState>()(() => ({ items: [] }));
  const entries = new Map<string, Entry>();
  let disposed = false;

  const items = () => store.getState().items;
  const find = (id: string) => items().find((item) => item.id === id);
  const live = (id: string, entry: Entry) => !disposed && entries.get(id) === entry;
  const patch = (id: string, change: Partial<ComposerMediaItem>) =>
    store.setState({ items: items().map((item) => (item.id === id ? { ...item, ...change } : item)) });
  const drop = (id: string) => {
    const entry = entries.get(id);
    entries.delete(id);
    entry?.controller?.abort();
    entry?.selection?.dispose?.();
    for (const url of entry?.urls ?? []) deps.revokeUrl(url);
    store.setState({ items: items().filter((item) => item.id !== id) });
  };
  const fits = (kind: ComposerMediaKind, others: readonly ComposerMediaItem[]) =>
    remainingSlots(others, deps.mode())[kind] > 0;
  const url = (entry: Entry, file: Blob) => {
    const address = deps.objectUrl(file);
    entry.urls.push(address);
    return address;
  };

  function read(id: string, entry: Entry): void {
    const selection = entry.selection;
    if (!selection) return;
    patch(id, { status: 'downloading', progress: 0 });
    selection
      .load((fraction) => {
        if (live(id, entry)) patch(id, { progress: Math.max(0, Math.min(1, fraction)) });
      })
      .then(
        (asset) => {
          if (!live(id, entry)) return;
          const others = items().filter((item) => item.id !== id);
          if (!fits(asset.kind, others)) {
            deps.toast(limitToastKey(deps.mode()));
            return drop(id);
          }
          if (asset.kind === 'video' && !videoSizeAllowed(asset.file.size)) {
            deps.toast('chat.videoTooLarge');
            return drop(id);
          }
          admit(id, entry, asset);
        },
        () => {
          if (live(id, entry)) patch(id, { status: 'readFailed', progress: 0 });
        },
      );
  }

  function admit(id: string, entry: Entry, asset: PickedAsset): void {
    entry.asset = asset;
    if (asset.kind === 'image') {
      const shown =
        asset.width && asset.height ? computeDimensionsWithinPixelBudget(asset.width, asset.height) : undefined;
      patch(id, {
        kind: 'image',
        progress: 1,
        localUri: url(entry, asset.file),
        ...(shown ? { width: shown.width, height: shown.height } : {}),
      });
      startImage(id, entry);
      return;
    }
    patch(id, {
      kind: 'video',
      progress: 1,
      localUri: url(entry, asset.file),
      ...(asset.width ? { width: asset.width } : {}),
      ...(asset.height ? { height: asset.height } : {}),
      ...(asset.durationMs ? { durationMs: asset.durationMs } : {}),
    });
    void deps.thumbnail(asset.file).then((frame) => {
      if (frame && live(id, entry)) patch(id, { localThumbnailUri: url(entry, frame) });
    });
    startVideo(id, entry);
  }

  function track(id: string, entry: Entry, task: Promise<OutgoingImage | OutgoingVideo>): void {
    entry.task = task;
    entry.error = undefined;
    task.then(
      (remote) => {
        if (!live(id, entry)) return;
        const sized =
          'width' in remote && remote.width && remote.height ? { width: remote.width, height: remote.height } : {};
        patch(id, { status: 'ready', remote, ...sized });
      },
      (error: unknown) => {
        if (!live(id, entry) || entry.task !== task) return;
        entry.error = error;
        patch(id, { status: 'failed' });
      },
    );
  }

  function startImage(id: string, entry: Entry): void {
    const asset = entry.asset!;
    entry.controller?.abort();
    const controller = new AbortController();
    entry.controller = controller;
    patch(id, { status: 'uploading' });
    const cap = deps.imageByteCap();
    const task = deps.can('image')
      ? deps.uploadImage(asset.file, asset.fileName, deps.conversationId, {
          mimeType: asset.mimeType,
          signal: controller.signal,
          ...(cap !== undefined ? { maxUploadBytes: cap } : {}),
        })
      : Promise.reject(new Error('image capability missing'));
    track(id, entry, task);
  }

  function startVideo(id: string, entry: Entry): void {
    const asset = entry.asset!;
    entry.controller?.abort();
    const controller = new AbortController();
    entry.controller = controller;
    const prepare = deps.videoPrepareEnabled();
    patch(id, { status: prepare ? 'preparing' : 'uploading', failCode: undefined });
    const task = (async () => {
      if (!deps.can('video')) throw new Error('video capability missing');
      let file = asset.file;
      if (prepare) {
        const prepared = await deps.prepareVideo(asset.file);
        if (prepared.outcome === 'failed') {
          if (live(id, entry)) {
            patch(id, { failCode: prepared.code });
            if (isDeterministicVideoFailure(prepared.code)) deps.toast(videoPrepareFailureKey(prepared.code));
          }
          throw new Error(`video preparation failed: ${prepared.code}`);
        }
        file = prepared.file;
        if (live(id, entry)) patch(id, { status: 'uploading' });
      }
      return deps.uploadVideo(
        { ...asset, file },
        { conversationId: deps.conversationId, clientMessageId: id },
        { signal: controller.signal },
      );
    })();
    track(id, entry, task);
  }

  function restart(id: string, entry: Entry): void {
    const item = find(id);
    if (!item || !entry.asset) return;
    if (item.kind === 'image') startImage(id, entry);
    else if (!isDeterministicVideoFailure(item.failCode)) startVideo(id, entry);
  }

  function placeholder(kind: ComposerMediaKind, entry: Entry): string {
    const id = deps.newId();
    entries.set(id, entry);
    store.setState({ items: [...items(), { id, kind, status: 'downloading', progress: 0 }] });
    return id;
  }

  /** Images first, then videos (failed ones started again); the result in display order. */
  async function uploadedInOrder(start: readonly ComposerMediaItem[]): Promise<UploadedComposerMedia[]> {
    const order = start.map((item) => item.id).join('\n');
    const remotes = new Map<string, OutgoingImage | OutgoingVideo>();
    for (const kind of ['image', 'video'] as const) {
      for (const item of start.filter((candidate) => candidate.kind === kind)) {
        const entry = entries.get(item.id);
        if (!entry) throw new ComposerMediaUploadError(kind, 'Attachments changed while preparing send');
        if (find(item.id)?.status === 'failed') restart(item.id, entry);
        try {
          remotes.set(item.id, await entry.task!);
        } catch (error) {
          throw new ComposerMediaUploadError(kind, undefined, error);
        }
      }
    }
    // once left, the composer shows nothing more: the send goes on with what it started from
    const now = disposed ? start : items();
    if (now.map((item) => item.id).join('\n') !== order) {
      throw new ComposerMediaUploadError('image', 'Attachments changed while preparing send');
    }
    return now.map((item) => ({
      clientMessageId: item.id,
      kind: item.kind,
      remote: remotes.get(item.id)!,
      ...(item.localUri ? { localUri: item.localUri } : {}),
      ...(item.width ? { width: item.width } : {}),
      ...(item.height ? { height: item.height } : {}),
      ...(item.localThumbnailUri ? { localThumbnailUri: item.localThumbnailUri } : {}),
      ...(item.durationMs ? { durationMs: item.durationMs } : {}),
    }));
  }

  return {
    store,

    addSelections(selections) {
      if (disposed) return;
      let limited = false;
      for (const selection of selections) {
        if (selection.kind === 'video' && selection.size !== undefined && !videoSizeAllowed(selection.size)) {
          deps.toast('chat.videoTooLarge');
          selection.dispose?.();
          continue;
        }
        if (!fits(selection.kind, items())) {
          limited = true;
          selection.dispose?.();
          continue;
        }
        const entry: Entry = { selection, urls: [] };
        read(placeholder(selection.kind, entry), entry);
      }
      if (limited) deps.toast(limitToastKey(deps.mode()));
    },

    addAssets(assets) {
      if (disposed) return;
      let limited = false;
      for (const asset of assets) {
        if (!fits(asset.kind, items())) {
          limited = true;
          continue;
        }
        if (asset.kind === 'video' && !videoSizeAllowed(asset.file.size)) {
          deps.toast('chat.videoTooLarge');
          continue;
        }
        const entry: Entry = { urls: [] };
        admit(placeholder(asset.kind, entry), entry, asset);
      }
      if (limited) deps.toast(limitToastKey(deps.mode()));
    },

    remove: drop,

    retry(id) {
      const entry = entries.get(id);
      const item = find(id);
      if (!entry || !item) return;
      if (item.status === 'readFailed') read(id, entry);
      else if (item.status === 'failed') restart(id, entry);
    },

    reorder(ids) {
      const byId = new Map(items().map((item) => [item.id, item]));
      if (ids.length !== byId.size || !ids.every((id) => byId.has(id))) return;
      store.setState({ items: ids.map((id) => byId.get(id)!) });
    },

    async ensureAllUploaded() {
      const start = items();
      if (start.some((item) => NOT_READY.has(item.status))) {
        throw new ComposerMediaUploadError('image', 'Media is not ready');
      }
      const claimed = start.map((item) => entries.get(item.id));
      for (const entry of claimed) if (entry) entry.claimed = true;
      try {
        return await uploadedInOrder(start);
      } finally {
        for (const entry of claimed) if (entry) entry.claimed = false;
      }
    },

    clear(options = {}) {
      for (const [, entry] of entries) {
        if (!entry.claimed) entry.controller?.abort();
        entry.selection?.dispose?.();
        if (!options.keepUrls) for (const address of entry.urls) deps.revokeUrl(address);
      }
      entries.clear();
      store.setState({ items: [] });
    },

    activate() {
      disposed = false;
    },

    dispose() {
      if (disposed) return;
      disposed = true;
      for (const [, entry] of entries) {
        entry.selection?.dispose?.();
        if (entry.claimed) continue;
        entry.controller?.abort();
        for (const address of entry.urls) deps.revokeUrl(address);
      }
    },
  };
}
