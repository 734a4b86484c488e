import { createStore, type StoreApi } from 'zustand/vanilla';
import { toImageUploadError, type ImageUploadError } from './image-upload-error.ts';
import type { ImageUploadOptions, ImageUploadResult } from './image-upload.ts';

export type UploadTaskStatus = 'queued' | 'uploading' | 'success' | 'failed';

export interface UploadTask {
  taskId: string;
  scene: string;
  file: Blob;
  fileName: string;
  mimeType?: string;
  enableCompression: boolean;
  status: UploadTaskStatus;
  result?: ImageUploadResult;
  error?: ImageUploadError;
}

export interface UploadQueueState {
  tasks: UploadTask[];
  enqueue(
    tasks: Array<
      Omit<UploadTask, 'status' | 'taskId' | 'enableCompression'> & { taskId?: string; enableCompression?: boolean }
    >,
  ): string[];
  retry(taskId: string): void;
  remove(taskId: string): void;
  clearCompleted(): void;
}

export const UPLOAD_QUEUE_MISSING_UPLOADER = 'useImageUploadQueue requires either `uploadApi` or a custom `uploader`.';

/** Uploads images with at most `concurrency` at once; a failed task waits for `retry`. */
export function createImageUploadQueue(options: {
  uploader?: ((task: UploadTask) => Promise<ImageUploadResult>) | null;
  uploadImageFile?: ((options: ImageUploadOptions) => Promise<ImageUploadResult>) | null;
  concurrency?: number;
}): StoreApi<UploadQueueState> {
  const upload =
    options.uploader ??
    (options.uploadImageFile
      ? (task: UploadTask) =>
          options.uploadImageFile!({
            scene: task.scene,
            file: task.file,
            fileName: task.fileName,
            ...(task.mimeType ? { mimeType: task.mimeType } : {}),
            enableCompression: task.enableCompression,
          })
      : null);
  if (!upload) throw new Error(UPLOAD_QUEUE_MISSING_UPLOADER);
  const limit =
    Number.isInteger(options.concurrency) && options.concurrency! > 0 ? options.concurrency! : Number.POSITIVE_INFINITY;
  let counter = 0;

  const store = createStore<UploadQueueState>()((set, get) => ({
    tasks: [],
    enqueue(tasks) {
      const added = tasks.map((task) => ({
        ...task,
        taskId: task.taskId ?? `upload-${(counter += 1)}`,
        enableCompression: task.enableCompression ?? true,
        status: 'queued' as const,
      }));
      set({ tasks: [...get().tasks, ...added] });
      return added.map((task) => task.taskId);
    },
    retry(taskId) {
      set({
        tasks: get().tasks.map((task) =>
          task.taskId === taskId && task.status === 'failed' ? { ...task, status: 'queued' } : task,
        ),
      });
    },
    remove(taskId) {
      set({ tasks: get().tasks.filter((task) => task.taskId !== taskId) });
    },
    clearCompleted() {
      set({ tasks: get().tasks.filter((task) => task.status !== 'success') });
    },
  }));

  const patch = (taskId: string, change: Partial<UploadTask>) =>
    store.setState({
      tasks: store.getState().tasks.map((task) => (task.taskId === taskId ? { ...task, ...change } : task)),
    });

  // whenever the tasks change, start as many queued ones as the limit allows (all in one update, so that the
  // update does not start more from inside itself)
  store.subscribe((state) => {
    let running = state.tasks.filter((task) => task.status === 'uploading').length;
    const starting: UploadTask[] = [];
    for (const task of state.tasks) {
      if (running >= limit) break;
      if (task.status !== 'queued') continue;
      running += 1;
      starting.push(task);
    }
    if (starting.length === 0) return;
    const ids = new Set(starting.map((task) => task.taskId));
    store.setState({
      tasks: state.tasks.map((task) => (ids.has(task.taskId) ? { ...task, status: 'uploading' } : task)),
    });
    for (const task of starting) {
      upload(task).then(
        (result) => patch(task.taskId, { status: 'success', result }),
        (error: unknown) => patch(task.taskId, { status: 'failed', error: toImageUploadError(error) }),
      );
    }
  });
  return store;
}
